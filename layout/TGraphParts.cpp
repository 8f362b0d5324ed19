/*
 * Splits a graph into its connected parts and sets their separate drawings together in rows.
 * PartsOf names each node's part, SplitIntoParts makes a graph with its own node numbers for each,
 * and PackParts leads the drawings back to the original numbers through each part's `nodes`. For
 * that, centres[p][k] must be the centre of node k of parts[p].
 */
#include "TGraphParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

std::vector<std::uint32_t> PartsOf(const TLayoutGraph &graph)
{
    std::vector<std::uint32_t> part(graph.nodes.size());
    std::iota(part.begin(), part.end(), 0);
    const auto find = [&](std::uint32_t i) {
        // Each step hangs a node on its grandparent, so chains shorten while they are walked: in 0
        // -> 1 -> 2 -> 3, find(0) leaves both 0 and 2 pointing further up and returns 3.
        while (part[i] != i)
            i = part[i] = part[part[i]];
        return i;
    };
    for (const TLayoutGraph::TEdge &edge : graph.edges)
        if (edge.from < part.size() && edge.to < part.size())
            part[find(edge.from)] = find(edge.to);
    // Afterwards each entry is its part's root, a node index; these names have gaps, which is why
    // SplitIntoParts maps them to places.
    for (std::uint32_t i = 0; i < part.size(); ++i)
        part[i] = find(i);
    return part;
}

std::vector<TGraphPart> SplitIntoParts(const TLayoutGraph &graph)
{
    const std::vector<std::uint32_t> partOf = PartsOf(graph);
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> index(partOf.size(), kNone); // a part's place, by its name
    std::vector<std::uint32_t> within(partOf.size());       // a node's place in its part
    std::vector<TGraphPart> parts;
    for (std::uint32_t i = 0; i < partOf.size(); ++i) {
        std::uint32_t &p = index[partOf[i]];
        if (p == kNone) {
            p = std::uint32_t(parts.size());
            parts.emplace_back();
        }
        within[i] = std::uint32_t(parts[p].nodes.size());
        parts[p].nodes.push_back(i);
        parts[p].graph.nodes.push_back(graph.nodes[i]);
    }
    // Both ends of an edge lie in one part, so looking up `from` is enough.
    for (const TLayoutGraph::TEdge &edge : graph.edges)
        if (edge.from < partOf.size() && edge.to < partOf.size() && edge.from != edge.to)
            parts[index[partOf[edge.from]]].graph.edges.push_back({within[edge.from], within[edge.to], edge.directed});
    return parts;
}

namespace {

struct TExtent
{
    double left, top, right, bottom;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

TExtent ExtentOf(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &centres)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Inside out, so that the first box sets all four sides; without any box the width would be
    // minus infinity.
    TExtent e{inf, inf, -inf, -inf};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        e.left = std::min(e.left, centres[i].x - graph.nodes[i].width / 2);
        e.top = std::min(e.top, centres[i].y - graph.nodes[i].height / 2);
        e.right = std::max(e.right, centres[i].x + graph.nodes[i].width / 2);
        e.bottom = std::max(e.bottom, centres[i].y + graph.nodes[i].height / 2);
    }
    return e;
}

} // namespace

std::vector<TLayoutPoint> PackParts(const std::vector<TGraphPart> &parts,
                                    const std::vector<std::vector<TLayoutPoint>> &centres, std::size_t count,
                                    double apart)
{
    std::vector<TExtent> extents;
    double area = 0, widest = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        extents.push_back(ExtentOf(parts[p].graph, centres[p]));
        area += (extents[p].Width() + apart) * (extents[p].Height() + apart);
        widest = std::max(widest, extents[p].Width());
    }
    // Rows about as wide as the whole is high, none narrower than the widest part.
    const double rowWidth = std::max(widest, std::sqrt(area));
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, so the first part in a row sets its height; the stable sort keeps equally
    // high parts in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return extents[a].Height() > extents[b].Height(); });

    std::vector<TLayoutPoint> placed(count, TLayoutPoint{0, 0});
    double x = 0, y = 0, rowHeight = 0;
    for (const std::size_t p : order) {
        const TExtent &e = extents[p];
        // Two parts of 30 x 10 set 10 apart give an area of 1600 and rows 40 wide: the second
        // would end at 70 and starts a new row at y = 20. Testing x > 0 keeps a row from being
        // closed while still empty.
        if (x > 0 && x + e.Width() > rowWidth) {
            y += rowHeight + apart;
            x = 0;
            rowHeight = 0;
        }
        for (std::size_t k = 0; k < parts[p].nodes.size(); ++k)
            placed[parts[p].nodes[k]] = {centres[p][k].x - e.left + x, centres[p][k].y - e.top + y};
        x += e.Width() + apart;
        rowHeight = std::max(rowHeight, e.Height());
    }
    return placed;
}
