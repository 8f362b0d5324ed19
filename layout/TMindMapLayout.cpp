#include "TMindMapLayout.h"

#include "TGraphParts.h"
#include "TLayoutSpread.h"
#include "TTidyTree.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr double kLeastBeside = 0.5;     // mm, between boxes of one column
constexpr double kLeastOutward = 10;     // mm, from a box to its children: room for the lines
constexpr double kLeastBetweenMaps = 10; // mm, between the maps of unconnected parts

double BesideMm(double gap) { return std::max(gap / 2, kLeastBeside); }
double OutwardMm(double gap) { return std::max(3 * gap, kLeastOutward); }

// The boxes each box is connected with, in the connections' order, and
// whether the connection leads away from the box.
struct TIncident
{
    std::vector<std::uint32_t> first; // box i's: [first[i], first[i + 1])
    std::vector<std::uint32_t> other;
    std::vector<bool> away;
};

TIncident IncidentOf(const TLayoutGraph &graph)
{
    const std::size_t count = graph.nodes.size();
    const auto valid = [&](const TLayoutGraph::TEdge &e) { return e.from < count && e.to < count && e.from != e.to; };
    TIncident incident;
    incident.first.assign(count + 1, 0);
    for (const TLayoutGraph::TEdge &e : graph.edges)
        if (valid(e)) {
            ++incident.first[e.from + 1];
            ++incident.first[e.to + 1];
        }
    for (std::size_t i = 0; i < count; ++i)
        incident.first[i + 1] += incident.first[i];
    incident.other.resize(incident.first[count]);
    incident.away.resize(incident.first[count]);
    std::vector<std::uint32_t> next(incident.first.begin(), incident.first.end() - 1);
    for (const TLayoutGraph::TEdge &e : graph.edges)
        if (valid(e)) {
            incident.other[next[e.from]] = e.to;
            incident.away[next[e.from]++] = true;
            incident.other[next[e.to]] = e.from;
            incident.away[next[e.to]++] = !e.directed;
        }
    return incident;
}

// The trees the maps show: their roots (the given one first, then the
// first box of each part it does not reach), each tree's boxes together
// in `order` with every parent before its children, and the shape.
struct TForest
{
    std::vector<std::uint32_t> roots;
    std::vector<std::uint32_t> treeStart; // of each root's boxes in `order`
    std::vector<std::uint32_t> order;
    TTreeShape shape;
};

TForest ForestOf(const TLayoutGraph &graph, std::uint32_t root)
{
    const std::uint32_t count = std::uint32_t(graph.nodes.size());
    const TIncident incident = IncidentOf(graph);
    TForest forest;
    std::vector<std::uint32_t> parent(count, kNone);
    std::vector<bool> placed(count, false);
    forest.order.reserve(count);
    const auto grow = [&](std::uint32_t start) {
        forest.roots.push_back(start);
        forest.treeStart.push_back(std::uint32_t(forest.order.size()));
        placed[start] = true;
        const std::size_t begin = forest.order.size();
        forest.order.push_back(start);
        // A box reached only against an arrow hangs from the first box of
        // the tree that reaches it.
        for (const bool awayOnly : {true, false})
            for (std::size_t next = begin; next < forest.order.size(); ++next) {
                const std::uint32_t box = forest.order[next];
                for (std::uint32_t k = incident.first[box]; k < incident.first[box + 1]; ++k) {
                    const std::uint32_t other = incident.other[k];
                    if (placed[other] || (awayOnly && !incident.away[k]))
                        continue;
                    placed[other] = true;
                    parent[other] = box;
                    forest.order.push_back(other);
                }
            }
    };
    grow(root);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!placed[i])
            grow(i);
    // Each box's children in the order they were reached.
    TTreeShape &shape = forest.shape;
    shape.first.assign(count + 1, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        if (parent[i] != kNone)
            ++shape.first[parent[i] + 1];
    for (std::uint32_t i = 0; i < count; ++i)
        shape.first[i + 1] += shape.first[i];
    shape.children.resize(shape.first[count]);
    std::vector<std::uint32_t> next(shape.first.begin(), shape.first.end() - 1);
    for (const std::uint32_t box : forest.order)
        if (parent[box] != kNone)
            shape.children[next[parent[box]]++] = box;
    return forest;
}

// One side of a map as laid out: where its boxes reach along the column
// and the middles of its first and last branch, from the root's middle.
struct TSide
{
    double top = 0, bottom = 0, firstMiddle = 0, lastMiddle = 0;
    double Height() const { return bottom - top; }
    // How far the side moves along the column to have its middle beside
    // the root's, as far as the root stays between its first and last
    // branch: both sides centred, the map is only as tall as the taller.
    double Centring() const { return std::clamp(-(top + bottom) / 2, -lastMiddle, -firstMiddle); }
};

// Lays out the side of the map around `root` that holds its branches
// first .. end - 1.
TSide LayOutSide(TTidyTree &tidy, const TTreeShape &shape, const std::vector<TTidyBox> &boxes,
                 std::vector<TTidyPlace> &places, std::uint32_t root, std::uint32_t first, std::uint32_t end)
{
    tidy.LayOut(root, first, end, places);
    TSide side;
    if (first == end)
        return side;
    const auto middle = [&](std::uint32_t box) { return places[box].along + boxes[box].breadth / 2; };
    const double rootMiddle = middle(root);
    side.top = std::numeric_limits<double>::infinity();
    side.bottom = -side.top;
    for (const std::uint32_t box : tidy.Placed())
        if (box != root) {
            side.top = std::min(side.top, places[box].along - rootMiddle);
            side.bottom = std::max(side.bottom, places[box].along + boxes[box].breadth - rootMiddle);
        }
    side.firstMiddle = middle(shape.children[shape.first[root] + first]) - rootMiddle;
    side.lastMiddle = middle(shape.children[shape.first[root] + end - 1]) - rootMiddle;
    return side;
}

// How many of the root's branches go to the right: where the taller side
// is the least tall. The right side grows and the left one shrinks with
// every branch more to the right, so the two are weighed where they cross,
// found by halving: a few layouts of the map, whatever its branches.
std::uint32_t RightBranches(TTidyTree &tidy, const TTreeShape &shape, const std::vector<TTidyBox> &boxes,
                            std::vector<TTidyPlace> &places, std::uint32_t root)
{
    const std::uint32_t branches = shape.first[root + 1] - shape.first[root];
    if (branches < 2)
        return branches;
    const auto right = [&](std::uint32_t k) { return LayOutSide(tidy, shape, boxes, places, root, 0, k).Height(); };
    const auto left = [&](std::uint32_t k) {
        return LayOutSide(tidy, shape, boxes, places, root, k, branches).Height();
    };
    std::uint32_t low = 1, high = branches; // the fewest to the right with the right side the taller
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (right(mid) >= left(mid))
            high = mid;
        else
            low = mid + 1;
    }
    if (low > 1 && std::max(right(low - 1), left(low - 1)) < std::max(right(low), left(low)))
        return low - 1;
    return low;
}

} // namespace

std::vector<TLayoutPoint> LayOutMindMap(const TLayoutGraph &graph, double gap, std::uint32_t root)
{
    const std::uint32_t count = std::uint32_t(graph.nodes.size());
    if (count == 0)
        return {};
    const TForest forest = ForestOf(graph, std::min(root, count - 1));
    const TTreeShape &shape = forest.shape;
    // Sideways: a row of siblings is a column on the sheet.
    std::vector<TTidyBox> boxes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        boxes[i] = {graph.nodes[i].height, graph.nodes[i].width};
    TTidyTree tidy(shape, boxes, BesideMm(gap), OutwardMm(gap));
    std::vector<TTidyPlace> places(count);
    std::vector<TGraphPart> parts(forest.roots.size());
    std::vector<std::vector<TLayoutPoint>> centres(forest.roots.size());
    std::vector<TLayoutPoint> centreOf(count); // within each box's map
    for (std::size_t p = 0; p < forest.roots.size(); ++p) {
        const std::uint32_t mapRoot = forest.roots[p];
        const TLayoutGraph::TNode &rootNode = graph.nodes[mapRoot];
        const std::uint32_t branches = shape.first[mapRoot + 1] - shape.first[mapRoot];
        const std::uint32_t right = RightBranches(tidy, shape, boxes, places, mapRoot);
        // Centres with the root's left edge at x = 0, its middle at y = 0.
        centreOf[mapRoot] = {rootNode.width / 2, 0};
        for (const bool toTheRight : {true, false}) {
            const TSide side = LayOutSide(tidy, shape, boxes, places, mapRoot, toTheRight ? 0 : right,
                                          toTheRight ? right : branches);
            const double rootMiddle = places[mapRoot].along + boxes[mapRoot].breadth / 2;
            for (const std::uint32_t box : tidy.Placed()) {
                if (box == mapRoot)
                    continue;
                const TLayoutGraph::TNode &node = graph.nodes[box];
                const double x = toTheRight ? places[box].out : rootNode.width - places[box].out - node.width;
                const double y = places[box].along + node.height / 2 - rootMiddle + side.Centring();
                centreOf[box] = {x + node.width / 2, y};
            }
        }
        const std::uint32_t begin = forest.treeStart[p];
        const std::uint32_t end = p + 1 < forest.roots.size() ? forest.treeStart[p + 1] : count;
        for (std::uint32_t k = begin; k < end; ++k) {
            const std::uint32_t box = forest.order[k];
            parts[p].nodes.push_back(box);
            parts[p].graph.nodes.push_back(graph.nodes[box]);
            centres[p].push_back(centreOf[box]);
        }
    }
    const double apart = std::max(2 * gap, kLeastBetweenMaps);
    return CornersFromCentres(graph, PackParts(parts, centres, count, apart));
}
