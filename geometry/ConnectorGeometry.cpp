/*
 * Finds where a connector's line meets a box and where the two strokes of its arrowhead end. Both
 * work in doubles, and the arrowhead is cut to whole pixels only at the end.
 */
#include "ConnectorGeometry.h"

#include "FastGEO.h"

#include <cmath>
#include <limits>
#include <numbers>

std::optional<TPointD> BorderPoint(TPointD from, TPointD to, const TRectI &r)
{
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    const double edges[4][4] = {
        {l, b, rt, b}, // bottom
        {l, t, rt, t}, // top
        {l, t, l, b},  // left
        {rt, t, rt, b} // right
    };
    std::optional<TPointD> point;
    for (const auto &e : edges) {
        // The point function works on endless lines, so edges the segment misses must be sorted
        // out first. The last hit wins: from (0,0) to (20,0) across a box from x 6 to 14, right
        // replaces left and gives (14,0).
        if (!SegmentsIntersect(from.x, from.y, to.x, to.y, e[0], e[1], e[2], e[3]))
            continue;
        TPointD p{};
        SegmentIntersectionPoint(from.x, from.y, to.x, to.y, e[0], e[1], e[2], e[3], p.x, p.y);
        point = p;
    }
    return point;
}

namespace {

bool ToInt(double value, int &out)
{
    // Cutting comes before the range check because converting a double outside int's range is
    // undefined. NaN and infinity fail too, leaving out untouched.
    const double cut = std::trunc(value);
    if (!std::isfinite(cut) || cut < std::numeric_limits<int>::min() || cut > std::numeric_limits<int>::max())
        return false;
    out = int(cut);
    return true;
}

} // namespace

std::optional<TArrowHead> ArrowHead(TPointD tip, TPointD c1, TPointD c2, double length, double degrees)
{
    const double lineLength = std::sqrt((c2.x - c1.x) * (c2.x - c1.x) + (c2.y - c1.y) * (c2.y - c1.y));
    // Written as a negation so that a NaN length is refused as well.
    if (!(lineLength > 0))
        return std::nullopt;
    const double dx = length * (c2.x - c1.x) / lineLength;
    const double dy = length * (c2.y - c1.y) / lineLength;
    const double theta = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    TArrowHead head{};
    // The strokes are (dx,dy) turned by plus and minus theta. With direction (1,0), length 10 and
    // 25 degrees, they end at (9,4) and (9,-4) from a tip at the origin.
    const bool ok = ToInt(tip.x, head.tipX) && ToInt(tip.y, head.tipY)
        && ToInt(tip.x + (dx * c - dy * s), head.end1X) && ToInt(tip.y + (dx * s + dy * c), head.end1Y)
        && ToInt(tip.x + (dx * c + dy * s), head.end2X) && ToInt(tip.y + (-dx * s + dy * c), head.end2Y);
    if (!ok)
        return std::nullopt;
    return head;
}
