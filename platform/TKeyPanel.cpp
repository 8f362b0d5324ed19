#include "TKeyPanel.h"

#include <QKeyEvent>

TKeyPanel::TKeyPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
}

void TKeyPanel::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
    if (!OnKeyPress)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnKeyPress(u"\r");
        return;
    case Qt::Key_Escape:
        OnKeyPress(u"\x1b");
        return;
    case Qt::Key_Backspace:
        OnKeyPress(u"\b");
        return;
    case Qt::Key_Delete:
        // X11 reports the Delete key with the character 127; it is a key,
        // not a character, as on the classic desktop.
        return;
    default:
        break;
    }
    const QString text = event->text();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        OnKeyPress(std::u16string_view(units + i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
}

// Tab is a key for the sheet like any other, not a way out of it.
bool TKeyPanel::focusNextPrevChild(bool)
{
    return false;
}
