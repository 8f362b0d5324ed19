#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

// Where draw.io (mxGraph) puts a label that sits on an edge, in the page's
// pixels. The edge runs through `points`: its end at the source, its
// waypoints, its end at the target. The label's geometry says `along` from
// -1 (the source) to 1 (the target) over the edge's length, `aside` pixels
// square to the part of the edge it falls on (to the left for a positive
// one), and `offset` moves it further.
QPointF LabelPointOnEdge(const std::vector<QPointF> &points, double along, double aside, QPointF offset);

// An edge's end at a box it joins: where the line from the box's centre
// towards `towards` leaves the box, as mxGraph's rectangle perimeter puts it.
QPointF EndAtBox(const QRectF &box, QPointF towards);
