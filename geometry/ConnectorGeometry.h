#pragma once

#include <optional>

// Where a connector leaves a box and how its arrowhead is drawn, in target
// pixels. Pure functions of numbers, shared by every drawing target.

struct TPointD
{
    double x;
    double y;
};

// A box's rectangle on the target, widened by the margin at which
// arrowheads sit. Inclusive integer bounds.
struct TRectI
{
    int left;
    int top;
    int right;
    int bottom;
};

// The margin between a box's outline and the tip of an arrowhead, and
// around a box where a click still hits it, in target pixels.
inline constexpr int kBoxMargin = 4;

// The point where the segment from `from` to `to` crosses the edge of `r`,
// trying the edges bottom, top, left, right: where the segment crosses a
// corner the later edge gives the point. None when the segment meets no edge
// (its start lies inside the rectangle's far side, boxes overlapping).
std::optional<TPointD> BorderPoint(TPointD from, TPointD to, const TRectI &r);

// The two stroke ends of an open arrowhead with its tip at `tip`, opening
// from centre `c1` toward centre `c2`: strokes of `length` pixels at `degrees`
// to the line. None when the centres coincide or a coordinate leaves the
// integer range.
struct TArrowHead
{
    int tipX, tipY;
    int end1X, end1Y;
    int end2X, end2Y;
};
std::optional<TArrowHead> ArrowHead(TPointD tip, TPointD c1, TPointD c2, double length, double degrees);
