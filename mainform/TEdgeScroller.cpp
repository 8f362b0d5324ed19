#include "TEdgeScroller.h"

#include "MainUnit.h"
#include "TPaintBox.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

TEdgeScroller::TEdgeScroller(TMainForm &form)
    : QObject(&form)
    , form(form)
{
    timer.setInterval(kIntervalMs);
    connect(&timer, &QTimer::timeout, this, &TEdgeScroller::Step);
    form.PaintBox1->installEventFilter(this);
}

// Only watches the sheet's pointer; the sheet's own handlers run as before.
bool TEdgeScroller::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        pointer = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!timer.isActive()) {
            carryX = carryY = 0;
            timer.start();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        timer.stop();
    }
    return false;
}

bool TEdgeScroller::Dragging() const
{
    return form.inmove || form.inselect;
}

// Negative towards the start, positive towards the end; faster the
// further the pointer is into the zone or beyond the view.
int TEdgeScroller::Push(int position, int viewSide)
{
    const int before = kEdgeZone - position;
    const int after = position - (viewSide - 1 - kEdgeZone);
    const auto speed = [](int depth) { return std::clamp(depth / 2, 2, 40); };
    if (before > 0)
        return -speed(before);
    if (after > 0)
        return speed(after);
    return 0;
}

void TEdgeScroller::Step()
{
    const int pushX = Push(pointer.x(), form.PaintBox1->width());
    const int pushY = Push(pointer.y(), form.PaintBox1->height());
    if (!Dragging() || (pushX == 0 && pushY == 0)) {
        timer.stop();
        return;
    }
    // One paint for the step: the replayed move below draws the result.
    const bool held = std::exchange(form.paintHeld, true);
    const int shiftX = ScrollAxis(*form.HorzScrollbar, pushX, carryX);
    const int shiftY = ScrollAxis(*form.VertScrollbar, pushY, carryY);
    form.paintHeld = held;
    // The sheet moved by (shiftX, shiftY) on the screen; so did the point
    // where the drag began.
    if (form.inmove) {
        form.movex -= shiftX;
        form.movey -= shiftY;
    } else {
        form.selectx -= shiftX;
        form.selecty -= shiftY;
    }
    form.PaintBox1MouseMove(pointer.x(), pointer.y());
}

// Scrolls one bar by about `push` view pixels; returns how many whole view
// pixels the sheet moved, keeping the fraction for the next step.
int TEdgeScroller::ScrollAxis(QScrollBar &bar, int push, double &carry)
{
    if (push == 0)
        return 0;
    const double zoom = form.Zoom();
    // The offset counts unzoomed pixels, a hundredth of the bar's value.
    const int rounded = int(std::lround(push / zoom));
    const int offsetStep = push > 0 ? std::max(1, rounded) : std::min(-1, rounded);
    const int before = bar.value();
    bar.setValue(std::clamp(before + 100 * offsetStep, bar.minimum(), bar.maximum()));
    const double moved = (bar.value() / 100 - before / 100) * zoom + carry;
    const int whole = int(std::lround(moved));
    carry = moved - whole;
    return whole;
}
