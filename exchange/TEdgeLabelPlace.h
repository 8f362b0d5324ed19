#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

// An edge's way in the page's pixels: its end at the source, its
// waypoints, its end at the target; measured once for all its labels.
class TEdgeWay
{
public:
    explicit TEdgeWay(std::vector<QPointF> points);

    // Where draw.io (mxGraph) puts a label that sits on the edge: `along`
    // from -1 (the source) to 1 (the target) over the way's length, `aside`
    // pixels square to the part of the way it falls on (to the left for a
    // positive one), and `offset` moves it further.
    QPointF LabelPoint(double along, double aside, QPointF offset) const;

private:
    std::vector<QPointF> points;
    std::vector<double> reach; // the way's length from its start to each point
};

// An edge's end at a box it joins: where the line from the box's centre
// towards `towards` leaves the box, as mxGraph's rectangle perimeter puts it.
QPointF EndAtBox(const QRectF &box, QPointF towards);
