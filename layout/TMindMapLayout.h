#pragma once

#include "TGraphLayout.h"

#include <cstdint>
#include <vector>

// A mind map around `root`: the root in the middle, its branches to both
// sides as tidy trees (TTidyTree), each box's children in a column on the
// outer side of it, in their order from top to bottom. The root's first
// branches go to the right, the others to the left, split where the taller
// side is the least tall, and each side is centred beside the root.
//
// The tree is found breadth first from the root, first along connections
// leading away from a box (a plain line, or an arrow pointing at the
// other box), as the mind-map formats hold their trees (TDiagramTree), then
// along the others that reach further boxes; the connections left over stay
// lines. Boxes the root does not reach make maps of their own, each around
// its first box, set in rows beside it (PackParts).
//
// Top-left corners, the drawing's top-left at (0, 0). Boxes of a column
// are half of `gap` apart (0.5 mm at least), a box's children three times
// `gap` beyond it (10 mm at least: room for the lines). Each layout of a
// map is linear in its boxes, and weighing its sides takes a few (as many
// as halving the root's branches takes); no recursion.
std::vector<TLayoutPoint> LayOutMindMap(const TLayoutGraph &graph, double gap, std::uint32_t root);
