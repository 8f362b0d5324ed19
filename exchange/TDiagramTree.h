#pragma once

#include "TDiagram.h"

#include <cstdint>
#include <utility>
#include <vector>

// The diagram as the tree formats (mind maps, outlines) hold it. Roots are
// the boxes no one-headed arrow points at, in reading order (top to bottom,
// then left to right); where every box has one, the first box in reading
// order. From the roots, breadth first, each box goes under the first
// parent that reaches it along an arrow pointing away from the parent or a
// connection without a single head; a part no root reaches starts again at
// its first box in reading order. The connections left over are cross links.
//
// Nested deeper than `maxDepth` (a root being 1 deep), a box is hung: it
// starts a tree of its own after the others, and the writer keeps its
// connection to the parent in another way (an arrow link, an attribute).
struct TDiagramTree
{
    static constexpr std::uint32_t kNoLink = UINT32_MAX;

    std::vector<std::uint32_t> roots;
    std::vector<std::vector<std::uint32_t>> children; // of each box, in the order found
    std::vector<std::uint32_t> linkToParent;          // of each box; kNoLink for a root that is not hung
    std::vector<std::uint32_t> crossLinks;            // indices into the diagram's links
    std::vector<bool> hung; // of each box: a root cut from the parent its linkToParent names
};

// The deepest nesting a tree format is written with. Freeplane 1.7 reads a
// map recursively and ends in a StackOverflowError on a chain of 750 nodes
// (700 it took, with fonts and arrow links); a third of that leaves room
// for other threads' stacks and other readers (Python's recursion stops at 1,000).
constexpr std::uint32_t kMaxTreeDepth = 250;

TDiagramTree TreeOf(const TDiagram &diagram, std::uint32_t maxDepth = kMaxTreeDepth);

// Depth first through the tree without recursion (a chain may be thousands
// deep): `enter(box)` before a box's children, `leave(box)` after them.
template <class Enter, class Leave>
void WalkTree(const TDiagramTree &tree, const Enter &enter, const Leave &leave)
{
    std::vector<std::pair<std::uint32_t, std::size_t>> open; // box, next child
    for (const std::uint32_t root : tree.roots) {
        enter(root);
        open.assign(1, {root, 0});
        while (!open.empty()) {
            auto &[box, next] = open.back();
            if (next == tree.children[box].size()) {
                leave(box);
                open.pop_back();
                continue;
            }
            const std::uint32_t child = tree.children[box][next++];
            enter(child);
            open.push_back({child, 0});
        }
    }
}

// The heads of `box`'s connection to its parent as the tree formats keep
// them: empty for the plain arrow to the child, else "none", "both" or
// "parent". And back, for the connection from parent to child.
QString TreeHeadsWord(const TDiagram &diagram, const TDiagramTree &tree, std::uint32_t box);
THeads TreeHeadsFromWord(QStringView word);

// Whether `link`, seen from `parent`, has its only head at the other end.
bool PointsToChild(const TDiagramLink &link, std::uint32_t parent);
