#include "TKeyboardMover.h"

#include "MainUnit.h"
#include "TKeyPanel.h"

#include <QKeyEvent>

TKeyboardMover::TKeyboardMover(TMainForm &form)
    : QObject(&form)
    , form(form)
{
    form.Panel3->installEventFilter(this);
}

bool TKeyboardMover::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    const double step = modifiers == Qt::ShiftModifier ? kShiftStepMm : kStepMm;
    switch (key->key()) {
    case Qt::Key_Left:
        return MoveSelection(-step, 0);
    case Qt::Key_Right:
        return MoveSelection(step, 0);
    case Qt::Key_Up:
        return MoveSelection(0, -step);
    case Qt::Key_Down:
        return MoveSelection(0, step);
    default:
        return false;
    }
}

// True: the key was an arrow for the sheet, whether or not a box moved.
bool TKeyboardMover::MoveSelection(double dx, double dy)
{
    const std::vector<int> selected = form.SelectedIndexes();
    if (selected.empty())
        return true;
    form.CreateUndo();
    for (const int i : selected) {
        auto &idee = *static_cast<TIdee *>(form.ideen.At(std::uint32_t(i)));
        idee.x += dx;
        idee.y += dy;
    }
    form.SetChanged();
    form.PaintBox1Paint();
    return true;
}
