#pragma once

#include "TDiagram.h"

#include <QByteArray>

// GraphML as yEd writes it: each box a y:ShapeNode with geometry (yEd's
// units are pixels at 96 per inch), fill, border and label, and its text
// once more as a plain "label" for any GraphML reader; connections as
// edges whose direction is the arrow's (source to target), a plain line
// marked undirected, heads also in y:Arrows. Reading takes yEd's nodes and
// other GraphML alike (a "label" or "name" key where there is no y:NodeLabel).
QByteArray WriteGraphml(const TDiagram &diagram);
TDiagramRead ReadGraphml(const QByteArray &bytes);
