#pragma once

#include "TGraphLayout.h"

#include <vector>

// A node's rank (top down) and its place within the rank, as a
// hierarchical engine's first two steps leave them; places need not be
// consecutive (the engine counts its helper points too).
struct TRankedNode
{
    int rank, order;
};

// The centres of the nodes on their ranks, ranks `between` mm apart and
// nodes of a rank at least `beside` mm apart, in their order. Along each
// rank a node goes as near the middle of the nodes it is connected with as
// the order allows, a few rounds down and up: a tree comes out with each
// box over the middle of its children. Linear in nodes and connections a
// round, where the engine's own balancing grows with every connection that
// skips ranks.
std::vector<TLayoutPoint> PlaceOnRanks(const TLayoutGraph &graph, const std::vector<TRankedNode> &ranked,
                                       double beside, double between);
