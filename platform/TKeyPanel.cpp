#include "TKeyPanel.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

TKeyPanel::TKeyPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    // Without this, dead keys reach us raw: "^" then space typed " ".
    setAttribute(Qt::WA_InputMethodEnabled);
}

bool TKeyPanel::TypesText(Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers commands = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!commands)
        return true;
    // AltGr arrives as Ctrl+Alt on some platforms; a control code there
    // (Ctrl+Alt+X gives 24) is still a command.
    const bool altGr = commands == (Qt::ControlModifier | Qt::AltModifier);
    return altGr && text.front().unicode() >= 32 && text.front().unicode() != 127;
}

void TKeyPanel::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
    if (!OnKeyPress)
        return;
    // Alt+Enter or Ctrl+Backspace is a command, which the sheet has none of.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!command)
            OnKeyPress(u"\r");
        return;
    case Qt::Key_Escape:
        if (!command)
            OnKeyPress(u"\x1b");
        return;
    case Qt::Key_Backspace:
        if (!command)
            OnKeyPress(u"\b");
        return;
    case Qt::Key_Delete:
        // X11 reports the Delete key with the character 127; it is a key,
        // not a character, as on the classic desktop.
        return;
    default:
        break;
    }
    if (TypesText(event->modifiers(), event->text()))
        PressEach(event->text());
}

// Only the committed text is typed; a composition in progress (the
// preedit string) is the input method's to show.
void TKeyPanel::inputMethodEvent(QInputMethodEvent *event)
{
    if (OnKeyPress)
        PressEach(event->commitString());
    event->accept();
}

QVariant TKeyPanel::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return OnCursorRect ? OnCursorRect() : QRect();
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    default:
        return QFrame::inputMethodQuery(query);
    }
}

void TKeyPanel::PressEach(const QString &text)
{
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
