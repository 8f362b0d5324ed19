#pragma once

#include "TDiagram.h"

#include <QByteArray>

// Graphviz DOT: a digraph with a node per box (label, colours, font, size
// and its place as `pos` in points, pinned) and an edge per connection,
// pointing the way of a single arrowhead, `dir=none` or `dir=both` else.
QByteArray WriteDot(const TDiagram &diagram, const QString &title);
