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
        OnKeyPress(13);
        return;
    case Qt::Key_Escape:
        OnKeyPress(27);
        return;
    case Qt::Key_Backspace:
        OnKeyPress(8);
        return;
    default:
        break;
    }
    for (QChar unit : event->text())
        OnKeyPress(unit.unicode());
}

// Tab is a key for the sheet like any other, not a way out of it.
bool TKeyPanel::focusNextPrevChild(bool)
{
    return false;
}
