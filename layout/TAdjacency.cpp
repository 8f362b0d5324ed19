/*
 * Builds the neighbour lists by counting: one pass over the edges counts, a running sum turns the
 * counts into starts, and a second pass fills in the neighbours.
 */
#include "TAdjacency.h"

TAdjacency AdjacencyOf(const TLayoutGraph &graph, bool bothWays)
{
    const std::size_t count = graph.nodes.size();
    const auto valid = [&](const TLayoutGraph::TEdge &e) { return e.from < count && e.to < count && e.from != e.to; };
    TAdjacency adjacency;
    adjacency.first.assign(count + 1, 0);
    for (const TLayoutGraph::TEdge &e : graph.edges)
        if (valid(e)) {
            ++adjacency.first[e.from + 1];
            if (bothWays)
                ++adjacency.first[e.to + 1];
        }
    // The counts sit one place to the right, so counts 2, 0, 1 become starts 0, 2, 2, 3.
    for (std::size_t i = 0; i < count; ++i)
        adjacency.first[i + 1] += adjacency.first[i];
    adjacency.to.resize(adjacency.first[count]);
    // Moving write positions; `first` itself must keep the starts.
    std::vector<std::uint32_t> next(adjacency.first.begin(), adjacency.first.end() - 1);
    for (const TLayoutGraph::TEdge &e : graph.edges)
        if (valid(e)) {
            adjacency.to[next[e.from]++] = e.to;
            if (bothWays)
                adjacency.to[next[e.to]++] = e.from;
        }
    return adjacency;
}
