/*
 * Turns arrow keys arriving at the sheet panel into moves of the selected boxes. The event filter
 * picks step and direction, MoveSelection shifts the coordinates and repaints, and MovedNote words
 * the result from the positions already changed. Returning true ends the key's handling here;
 * false lets it go on to the panel.
 */
#include "TKeyboardMover.h"

#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TKeyPanel.h"

#include <QKeyEvent>
#include <QLocale>
#include <QStatusBar>

#include <cmath>
#include <utility>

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
    // Arrows on the numeric keypad can carry this extra flag; unmasked, it would make the test
    // below turn them away.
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
    // Comes before the loop because the undo step has to hold the old positions; with nothing
    // selected, no step is made.
    form.CreateUndo();
    for (const int i : selected) {
        auto &idee = *static_cast<TIdee *>(form.ideen.At(std::uint32_t(i)));
        idee.x += dx;
        idee.y += dy;
    }
    form.SetChanged();
    form.PaintBox1Paint();
    form.ShowNote(MovedNote(selected, dx, dy));
    return true;
}

// "1 mm nach rechts, bei 41 / 12 mm" for one box, "3 Rahmen 10 mm nach
// oben" for more: where the key took the selection.
QString TKeyboardMover::MovedNote(const std::vector<int> &moved, double dx, double dy) const
{
    // One of the two is 0 in each call, so the sum is the signed step: dx = -10, dy = 0 gives 10
    // and "links".
    const double step = std::abs(dx + dy);
    const QString way = dx < 0 ? QStringLiteral("links") : dx > 0 ? QStringLiteral("rechts")
                      : dy < 0 ? QStringLiteral("oben") : QStringLiteral("unten");
    const QString distance = QStringLiteral("%1 mm nach %2").arg(QLocale(QLocale::German).toString(step)).arg(way);
    if (moved.size() != 1)
        return BoxCount(qint64(moved.size())) + u' ' + distance;
    const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(moved.front())));
    // Rounded for the note only: a box at 41.4 keeps that x and is shown at 41.
    return distance + QStringLiteral(", bei %1 / %2 mm").arg(std::lround(idee.x)).arg(std::lround(idee.y));
}
