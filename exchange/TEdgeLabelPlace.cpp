#include "TEdgeLabelPlace.h"

#include <algorithm>
#include <cmath>

TEdgeWay::TEdgeWay(std::vector<QPointF> points) : points(std::move(points))
{
    reach.reserve(this->points.size());
    double length = 0;
    for (std::size_t i = 0; i < this->points.size(); ++i) {
        if (i > 0) {
            const QPointF d = this->points[i] - this->points[i - 1];
            length += std::hypot(d.x(), d.y());
        }
        reach.push_back(length);
    }
}

QPointF TEdgeWay::LabelPoint(double along, double aside, QPointF offset) const
{
    if (points.size() < 2)
        return (points.empty() ? QPointF() : points.front()) + offset;
    // The part the distance falls on (searched: an edge may have very many
    // waypoints, and labels with them); beyond the last, the last.
    const double distance = (std::clamp(along, -1.0, 1.0) / 2 + 0.5) * reach.back();
    const auto after = std::upper_bound(reach.begin() + 1, reach.end() - 1, distance);
    const std::size_t part = std::size_t(after - reach.begin()) - 1;
    const QPointF start = points[part], d = points[part + 1] - start;
    const double length = reach[part + 1] - reach[part];
    const double share = length == 0 ? 0 : (distance - reach[part]) / length;
    const QPointF square = length == 0 ? QPointF() : QPointF(d.y(), -d.x()) / length;
    return start + d * share + square * aside + offset;
}

QPointF EndAtBox(const QRectF &box, QPointF towards)
{
    const QPointF centre = box.center(), d = towards - centre;
    if (d.isNull())
        return centre;
    // The share of the way to `towards` at which it crosses a side.
    const double share = std::min(d.x() == 0 ? INFINITY : box.width() / 2 / std::abs(d.x()),
                                  d.y() == 0 ? INFINITY : box.height() / 2 / std::abs(d.y()));
    return centre + d * share;
}
