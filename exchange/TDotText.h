#pragma once

#include "TDiagram.h"

#include <QByteArray>

#include <cstddef>
#include <string_view>

// Graphviz DOT as text, apart from Graphviz itself: writing a diagram, and
// a look over a file before Graphviz's parser reads it.

// Writing: a digraph with a node per box (label, colours, font, size as
// the least size, since Graphviz grows a node to its label as it measures
// it, and its place as `pos` in points, pinned) and an edge per
// connection, pointing the way of a single arrowhead, `dir=none` or
// `dir=both` else.
QByteArray WriteDot(const TDiagram &diagram, const QString &title);

// What the first graph of a DOT text would make, at most. Graphviz joins
// every node of a subgraph to every node of its neighbour in an edge
// statement ("{a b} -> {c d}" makes four edges) and makes all of them before
// its parser returns: a few kilobytes can stand for a hundred million. The
// look is one pass over the text (names, quoted and HTML strings, comments,
// braces, edge operators, `subgraph`), without recursion, and takes a named
// subgraph opened again with the nodes it had.
struct TDotSurvey
{
    std::size_t nodes = 0;     // a name given twice counts twice
    std::size_t edges = 0;     // the sum of the products of neighbouring operands' nodes
    std::size_t subgraphs = 0; // bodies in braces, each as often as written
    bool latin1 = false;       // the graph's charset is Latin-1 ("latin1", "iso-8859-1", "l1", ...)
    int secondGraphLine = 0;   // the line where a second graph begins; 0 where none does
};
TDotSurvey SurveyDot(std::string_view text);
// The first graph's nodes with each name counted once, up to one more than
// the bound of boxes: a second pass, for a file that names its nodes often
// (an edge a line among few nodes) and so counted many.
std::size_t DistinctDotNodes(std::string_view text);

// Graphviz is slow to make subgraphs and takes 1.3 KB for each, empty or
// not ("{}" is one): a file of more than this many is refused (a second
// and 130 MB for them alone).
constexpr std::size_t kMaxDotSubgraphs = 100000;
