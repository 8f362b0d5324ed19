#pragma once

#include "TGraphLayout.h"

#include <cstdint>
#include <vector>

class TDynaArray;

// What "Automatisch anordnen" lays out: the selected boxes where two or
// more are selected, else the whole diagram; each box with its measured
// size, the connections among them as edges (one arrowhead gives the
// direction; none or two, a plain line).
struct TLayoutGroup
{
    std::vector<std::uint32_t> boxes; // indices into the box array, in order
    TLayoutGraph graph;               // node k is box boxes[k]
};

TLayoutGroup GroupToLayOut(const TDynaArray &ideen, const TDynaArray &links);

// The node of `group` that is box `box`, or 0 where the box is not in it.
std::uint32_t NodeOfBox(const TLayoutGroup &group, int box);

// Where the group's boxes go: the laid-out drawing with its top-left corner
// where the group's was; where it would then cover a box outside the group,
// `gap` mm to the right of every other box instead.
std::vector<TLayoutPoint> PlaceGroup(const TDynaArray &ideen, const TLayoutGroup &group,
                                     const std::vector<TLayoutPoint> &laidOut, double gap);
