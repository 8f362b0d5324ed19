/*
 * Estimates the helper points of a hierarchical layout in three steps: order the nodes, give each
 * a rank, and add up the ranks each connection passes over. The order comes from a depth-first
 * walk and decides which connections count as closing a cycle. Those have no say in the ranks but
 * still count in the sum.
 */
#include "TSkippedRanks.h"

#include "TAdjacency.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The nodes in an order where every connection that does not close a cycle
// points forward (a depth-first walk's reversed finishing order), without
// recursion: a chain may be thousands long.
std::vector<std::uint32_t> ForwardOrder(const TAdjacency &out)
{
    const std::size_t count = out.first.size() - 1;
    std::vector<std::uint8_t> seen(count, 0);
    std::vector<std::uint32_t> finished;
    finished.reserve(count);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack; // node, next target's place
    for (std::uint32_t start = 0; start < count; ++start) {
        if (seen[start])
            continue;
        seen[start] = 1;
        stack.push_back({start, out.first[start]});
        while (!stack.empty()) {
            // These refer into the stack, so a push may leave them dangling: the place is moved on
            // before the push, and neither is used after it.
            auto &[node, place] = stack.back();
            if (place == out.first[node + 1]) {
                finished.push_back(node);
                stack.pop_back();
                continue;
            }
            const std::uint32_t target = out.to[place++];
            if (!seen[target]) {
                seen[target] = 1;
                stack.push_back({target, out.first[target]});
            }
        }
    }
    // A node finishes after all it leads to, except along a cycle, so reversing puts it before
    // them.
    return {finished.rbegin(), finished.rend()};
}

} // namespace

std::size_t SkippedRanks(const TLayoutGraph &graph)
{
    const TAdjacency out = AdjacencyOf(graph, false);
    const std::vector<std::uint32_t> order = ForwardOrder(out);
    std::vector<std::uint32_t> place(order.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        place[order[i]] = i;
    std::vector<std::int64_t> rank(order.size(), 0);
    // Going in this order, a node's rank is final before it is passed on, since only earlier nodes
    // can raise it.
    for (const std::uint32_t node : order)
        for (std::uint32_t k = out.first[node]; k < out.first[node + 1]; ++k)
            if (place[out.to[k]] > place[node]) // not closing a cycle
                rank[out.to[k]] = std::max(rank[out.to[k]], rank[node] + 1);
    std::size_t skipped = 0;
    for (std::uint32_t node = 0; node < order.size(); ++node)
        for (std::uint32_t k = out.first[node]; k < out.first[node + 1]; ++k) {
            // With A to B, B to C, C to D and A to D, the ranks are 0 to 3 and A to D adds 2. A
            // connection from D back to A would also add 2, and a loop adds nothing.
            const std::int64_t span = rank[out.to[k]] - rank[node];
            const std::int64_t length = span < 0 ? -span : span;
            if (length > 1)
                skipped += std::size_t(length - 1);
        }
    return skipped;
}
