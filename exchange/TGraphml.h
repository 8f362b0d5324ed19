#pragma once

#include "TDiagram.h"

#include <QByteArray>

// GraphML as yEd writes it: each box a y:ShapeNode with geometry (yEd's
// units are pixels at 96 per inch), fill, border and label, and its text
// once more as a plain "label" for any GraphML reader; connections as
// edges of a directed graph whose direction is the arrow's (source to
// target: a connection whose only head is at its start is written from its
// other end), heads in y:Arrows and in a key of our own, ordanixHeads
// ("to", "from" for one written from its other end, "both", "none" for a
// plain line). Every edge is directed alike: networkx refuses a graph
// whose edges differ in that. Reading takes yEd's nodes and other GraphML
// alike (a "label" or "name" key where there is no y:NodeLabel).
QByteArray WriteGraphml(const TDiagram &diagram);
TDiagramRead ReadGraphml(const QByteArray &bytes);
