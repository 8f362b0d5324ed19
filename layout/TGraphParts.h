#pragma once

#include "TGraphLayout.h"

#include <cstdint>
#include <vector>

// A graph's connected parts, each as a graph of its own.
struct TGraphPart
{
    std::vector<std::uint32_t> nodes; // the part's nodes in the whole graph, in order
    TLayoutGraph graph;               // node k is nodes[k]
};

// Each node's part, named by one of its nodes.
std::vector<std::uint32_t> PartsOf(const TLayoutGraph &graph);

// The parts in the order of their first nodes; connections to missing
// nodes and loops are left out.
std::vector<TGraphPart> SplitIntoParts(const TLayoutGraph &graph);

// The parts, each laid out by itself (`centres[p]` for part p), set in rows
// `apart` mm from each other, the tallest first: the centres of all
// `count` nodes of the whole graph.
std::vector<TLayoutPoint> PackParts(const std::vector<TGraphPart> &parts,
                                    const std::vector<std::vector<TLayoutPoint>> &centres, std::size_t count,
                                    double apart);
