/*
 * Decides whether two segments touch and computes where their lines cross. The test compares
 * exactly, while the crossing treats a determinant within epsilon of zero as parallel. The second
 * segment's direction has opposite signs in the two functions, so their terms cannot be exchanged.
 */
#include "FastGEO.h"

bool IsEqual(double a, double b, double epsilon)
{
    const double d = a - b;
    return -epsilon <= d && d <= epsilon;
}

bool NotEqual(double a, double b, double epsilon)
{
    // Not quite the opposite of IsEqual: with a NaN difference both are false.
    const double d = a - b;
    return d < -epsilon || d > epsilon;
}

namespace {

// Whether the extents of the first segment (along one axis) and of the
// second, whose direction b runs from its fourth coordinate to its third,
// overlap or touch.
bool ExtentsMeet(double p1, double p2, double a, double p3, double p4, double b)
{
    const double lo = a >= 0 ? p1 : p2;
    const double hi = a >= 0 ? p2 : p1;
    if (b > 0)
        return !(hi < p4 || p3 < lo);
    return !(hi < p3 || p4 < lo);
}

// Whether the parameter num/f lies in [0, 1] without dividing.
bool WithinUnit(double num, double f)
{
    if (f > 0)
        return !(num < 0 || num > f);
    // With f zero, for parallel segments, just num equal to zero passes, meaning they lie on one
    // line; the extents have already shown that they overlap.
    return !(num > 0 || num < f);
}

} // namespace

bool SegmentsIntersect(double x1, double y1, double x2, double y2,
                       double x3, double y3, double x4, double y4)
{
    const double ax = x2 - x1;
    const double ay = y2 - y1;
    const double bx = x3 - x4;
    const double by = y3 - y4;
    if (!ExtentsMeet(x1, x2, ax, x3, x4, bx) || !ExtentsMeet(y1, y2, ay, y3, y4, by))
        return false;
    const double cx = x1 - x3;
    const double cy = y1 - y3;
    // For (0,0)-(4,4) and (0,4)-(4,0), f is -32 and d and e are -16: both parameters are one half,
    // so the segments cross.
    const double f = ay * bx - ax * by;
    const double d = by * cx - bx * cy;
    const double e = ax * cy - ay * cx;
    return WithinUnit(d, f) && WithinUnit(e, f);
}

void SegmentIntersectionPoint(double x1, double y1, double x2, double y2,
                              double x3, double y3, double x4, double y4,
                              double &ix, double &iy)
{
    const double ax = x2 - x1;
    const double ay = y2 - y1;
    const double bx = x4 - x3;
    const double by = y4 - y3;
    const double cx = x1 - x3;
    const double cy = y1 - y3;
    const double det = ax * by - ay * bx;
    if (NotEqual(det, 0.0)) {
        // The position along the first line, 0 at its first point and 1 at its second. The same
        // two diagonals give -16 / -32 = 0.5 and the point (2,2).
        const double r = (cy * bx - cx * by) / det;
        ix = x1 + r * ax;
        iy = y1 + r * ay;
    } else if (IsEqual((y3 - y1) * ax, (x3 - x1) * ay)) {
        ix = x3;
        iy = y3;
    } else {
        ix = x4;
        iy = y4;
    }
}
