#include "TEdgeLabelPlace.h"

#include <algorithm>
#include <cmath>

QPointF LabelPointOnEdge(const std::vector<QPointF> &points, double along, double aside, QPointF offset)
{
    if (points.size() < 2)
        return (points.empty() ? QPointF() : points.front()) + offset;
    std::vector<double> lengths;
    lengths.reserve(points.size() - 1);
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        lengths.push_back(std::hypot(d.x(), d.y()));
        total += lengths.back();
    }
    // The part the distance falls on; beyond the last, the last.
    const double distance = (std::clamp(along, -1.0, 1.0) / 2 + 0.5) * total;
    double before = 0;
    std::size_t part = 0;
    while (part + 1 < lengths.size() && distance >= before + lengths[part]) {
        before += lengths[part];
        ++part;
    }
    const double length = lengths[part];
    const QPointF start = points[part], d = points[part + 1] - start;
    const double share = length == 0 ? 0 : (distance - before) / length;
    const QPointF square = length == 0 ? QPointF() : QPointF(d.y(), -d.x()) / length;
    return start + d * share + square * aside + offset;
}

QPointF EndAtBox(const QRectF &box, QPointF towards)
{
    const QPointF centre = box.center(), d = towards - centre;
    const double halfWidth = box.width() / 2, halfHeight = box.height() / 2;
    if (d.isNull())
        return centre;
    // The share of the way to `towards` at which it crosses a side.
    const double share = std::min(d.x() == 0 ? INFINITY : halfWidth / std::abs(d.x()),
                                  d.y() == 0 ? INFINITY : halfHeight / std::abs(d.y()));
    return centre + d * share;
}
