#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QScrollBar;
class TMainForm;

// While boxes or a rubber band are dragged to the edge of the sheet's view,
// the view scrolls that way for as long as the pointer stays there, as if
// the user moved the scroll bars. The point where the drag began moves with
// the sheet, so a drop lands where the pointer is on the sheet and the band
// keeps its first corner.
class TEdgeScroller : public QObject
{
    Q_OBJECT

public:
    explicit TEdgeScroller(TMainForm &form);

    // Pixels from the view's edge within which the view scrolls.
    static constexpr int kEdgeZone = 20;
    static constexpr int kIntervalMs = 30;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Dragging() const;
    // How far and which way to scroll this step, in the view's pixels.
    static int Push(int position, int viewSide);
    void Step();
    int ScrollAxis(QScrollBar &bar, int push, double &carry);

    TMainForm &form;
    QTimer timer;
    QPoint pointer;
    // Fractions of a pixel the drag's anchor still has to move.
    double carryX = 0;
    double carryY = 0;
};
