#pragma once

#include "TDiagram.h"

#include <QByteArray>

// draw.io diagrams (.drawio, the plain mxGraphModel in an mxfile): boxes as
// vertices with their geometry (draw.io counts 96 pixels to the inch),
// label, colours, border, rounding and font; connections as edges with
// their arrows. Reading takes the first page, plain or compressed (deflate,
// Base64, URL-encoded, as draw.io saves by default), labels in HTML too;
// a box inside a group is placed by the group's corner (by a share of its
// size where its geometry is relative), and a label on an edge (a cell
// whose parent is the edge, or the edge's own text) becomes a box where
// draw.io puts it along the edge.
QByteArray WriteDrawio(const TDiagram &diagram);
TDiagramRead ReadDrawio(const QByteArray &bytes);
