#pragma once

#include "TGraphLayout.h"

#include <cstdint>
#include <vector>

// Each node's neighbours as index ranges into one array: node i's are
// to[first[i] .. first[i + 1]). Loops and connections to missing nodes are
// left out.
struct TAdjacency
{
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> to;
};

// The nodes each connection leads to, or with `bothWays` the nodes at
// either end of each.
TAdjacency AdjacencyOf(const TLayoutGraph &graph, bool bothWays);
