#pragma once

#include "TDiagram.h"

#include <QByteArray>

// A Graphviz DOT file read by Graphviz's own parser (cgraph): the graph's
// nodes in the file's order with their labels as Graphviz draws them (\N
// the node's name, a node without a label its name, label="" empty, HTML
// labels as text, a record's fields joined by " | "), colours given as
// #rrggbb, font, size and place (`pos`, where every node has one: else the
// diagram is to be laid out); edges with their direction (`dir`, a
// digraph's arrow by default).
// The text is UTF-8, Latin-1 where the graph's charset says so, or UTF-16
// where a byte-order mark does. What the graph would make is counted first
// (SurveyDot): a file beyond the import's bounds, or with a second graph,
// is refused before cgraph sees it; cgraph's syntax errors come in German
// with their line. The bytes are let go of once parsed, where the caller
// has handed them over.
TDiagramRead ReadDot(QByteArray bytes);
