#pragma once

#include "TDiagram.h"

#include <QByteArray>

// A Graphviz DOT file read by Graphviz's own parser (cgraph): the first
// graph's nodes in the file's order with their labels (\N the node's name,
// HTML labels as text), colours given as #rrggbb, font, size and place
// (`pos`, where every node has one: else the diagram is to be laid out);
// edges with their direction (`dir`, a digraph's arrow by default).
// The bytes are let go of once parsed, where the caller has handed them over.
TDiagramRead ReadDot(QByteArray bytes);
