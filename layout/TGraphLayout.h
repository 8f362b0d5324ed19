#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A graph to lay out, in the sheet's millimetres, and the engine's answer.
// Nothing of the engine shows here, so another one could take its place.

enum class TLayoutStyle {
    TopDown,   // ranks from top to bottom, arrows pointing down
    LeftRight, // ranks from left to right
    Radial,    // rings around a root
    Organic,   // forces: connected boxes near, the others apart
    MindMap,   // a tree around a root, its branches to both sides (TMindMapLayout)
};

struct TLayoutGraph
{
    struct TNode
    {
        double width, height; // mm
    };
    struct TEdge
    {
        std::uint32_t from, to;
        bool directed; // an arrow from `from` to `to`; else a plain line
    };
    std::vector<TNode> nodes;
    std::vector<TEdge> edges;
};

struct TLayoutPoint
{
    double x, y; // mm
};

// The nodes' new top-left corners, the whole drawing's top-left at (0, 0),
// `gap` mm at least between any two nodes; `root` is the centre of a radial
// layout or a mind map. Empty where the engine failed. The same graph gives
// the same answer. One layout runs at a time, in any thread.
std::optional<std::vector<TLayoutPoint>> LayOutGraph(const TLayoutGraph &graph, TLayoutStyle style, double gap,
                                                    std::uint32_t root);
