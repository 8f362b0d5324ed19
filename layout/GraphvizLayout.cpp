// LayOutGraph with Graphviz: the boxes as fixed-size nodes, the layout
// read back from the nodes' centres.

#include "TGraphLayout.h"
#include "TGraphParts.h"
#include "TLayoutSpread.h"
#include "TMindMapLayout.h"
#include "TRankPlacement.h"
#include "TSkippedRanks.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifdef _WIN32
#define ORDANIX_FROM_DLL __declspec(dllimport)
#else
#define ORDANIX_FROM_DLL
#endif

extern "C" {
extern ORDANIX_FROM_DLL gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern ORDANIX_FROM_DLL gvplugin_library_t gvplugin_neato_layout_LTX_library;
}

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// The Windows build of Graphviz's fdp stops the program (an access
// violation under Wine, on a chain of five boxes): there sfdp lays out
// small graphs too.
#ifdef _WIN32
constexpr bool kFullEngine = false;
#else
constexpr bool kFullEngine = true;
#endif
constexpr double kLeastBeside = 4;        // mm
constexpr double kLeastBetweenRanks = 12; // mm
constexpr double kLeastBetweenParts = 10; // mm, between unconnected parts
// fdp weighs every pair of nodes; beyond this many sfdp's multilevel
// method is quicker and as good, and the layouts take their quicker options.
constexpr std::size_t kLargestForFdp = 200;
// A hierarchy's boxes are balanced sideways in rounds, each walking the
// engine's tree of boxes and helper points; at most this many per box.
constexpr double kBalancingRoundsPerBox = 2;
// Above this many boxes a tangled hierarchy is untangled in fewer rounds.
constexpr std::size_t kLargestFullyUntangled = 2000;

// The layouts are linked in, so no plugin configuration is read from disk.
const lt_symlist_t kBuiltIns[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {"gvplugin_neato_layout_LTX_library", &gvplugin_neato_layout_LTX_library},
    {nullptr, nullptr},
};

// An attribute's number as Graphviz reads it: four decimals after a point.
// printf wrote the user's decimal comma ("0,1575" under de_DE.UTF-8), which
// the engine took for 0.
std::string Number(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Graphviz keeps state of its own between calls: one layout at a time.
std::mutex &EngineLock()
{
    static std::mutex lock;
    return lock;
}

void Set(void *object, const char *name, const std::string &value)
{
    agsafeset(object, const_cast<char *>(name), const_cast<char *>(value.c_str()), const_cast<char *>(""));
}

const char *EngineFor(TLayoutStyle style, std::size_t nodes)
{
    switch (style) {
    case TLayoutStyle::TopDown:
    case TLayoutStyle::LeftRight:
        return "dot";
    case TLayoutStyle::Radial:
        return "twopi";
    case TLayoutStyle::Organic:
    case TLayoutStyle::MindMap: // laid out by us
        break;
    }
    // One connected part: OrganicCentres lays out the parts one by one.
    return nodes <= kLargestForFdp && kFullEngine ? "fdp" : "sfdp";
}

// Boxes not connected to the root would be packed beside its rings; a
// radial layout is asked for to have everything around the root, so each
// other part hangs from the root by an edge of its own (in the engine's
// graph only).
std::vector<TLayoutGraph::TEdge> EdgesToTheRoot(const TLayoutGraph &graph, std::uint32_t root)
{
    const std::vector<std::uint32_t> part = PartsOf(graph);
    std::vector<TLayoutGraph::TEdge> added;
    std::vector<bool> reached(part.size(), false);
    reached[part[root]] = true;
    for (std::uint32_t i = 0; i < part.size(); ++i)
        if (!reached[part[i]]) {
            reached[part[i]] = true;
            added.push_back({root, i, false});
        }
    return added;
}

// The force layouts start from random places drawn from the C library's
// generators, which sfdp seeds only in part: seeded the same before each
// layout, the same graph gets the same drawing.
void SeedRandomNumbers()
{
    std::srand(1);
#ifndef _WIN32
    srand48(1);
#endif
}

struct TGraphDeleter
{
    void operator()(Agraph_t *graph) const { agclose(graph); }
};
struct TContextDeleter
{
    void operator()(GVC_t *context) const { gvFreeContext(context); }
};

// Where connections skip many ranks (a tangled graph) the engine's
// sideways balancing grows with the helper points it threads them through
// and took most of the time (10,000 random boxes: minutes at its own bound,
// and still seconds at a few rounds); there the engine only ranks and
// orders the boxes and PlaceOnRanks sets them along their ranks. Trees and
// graphs of short connections keep the engine's own balancing.
bool PlacedByUs(const TLayoutGraph &graph, TLayoutStyle style)
{
    const bool ranked = style == TLayoutStyle::TopDown || style == TLayoutStyle::LeftRight;
    return ranked && graph.nodes.size() > kLargestForFdp && SkippedRanks(graph) > graph.nodes.size();
}

double BesideMm(double gap) { return std::max(gap, kLeastBeside); }
double BetweenRanksMm(double gap) { return std::max(3 * gap, kLeastBetweenRanks); }

void SetGraphAttributes(Agraph_t *graph, double gap, std::size_t boxes, bool placedByUs)
{
    const bool large = boxes > kLargestForFdp;
    // Connectors are drawn straight between the boxes' borders; the engine
    // need not route any. Between ranks a connector needs room to be seen
    // beside its arrowhead, and beside each other boxes need room for the
    // lines that pass between them.
    Set(graph, "splines", "false");
    Set(graph, "nodesep", Number(BesideMm(gap) / kMmPerInch));
    Set(graph, "ranksep", Number(BetweenRanksMm(gap) / kMmPerInch));
    // The ranking that handles any graph, and quickly: the classic one took
    // three times as long on a tree of 10,000 boxes.
    Set(graph, "newrank", "true");
    // The force and radial layouts move overlapping boxes apart by
    // stretching the whole drawing, keeping half the gap around each box
    // (in points). Moving them one by one ("prism") is tighter, but its
    // triangulation visits the boxes in the order of their addresses in
    // memory: the same diagram came out differently from one run to the next.
    Set(graph, "overlap", "scale");
    if (large) {
        // Fewer rounds of untangling and of balancing ranks: a random graph
        // of 1,000 boxes took 0.6 s instead of 0.2 s, of 10,000 minutes.
        Set(graph, "mclimit", "0.1");
        Set(graph, "nslimit", Number(kBalancingRoundsPerBox));
        Set(graph, "nslimit1", "2");
        // The forces of far boxes summed more coarsely (10,000 random
        // boxes organically: a fifth less time).
        Set(graph, "quadtree", "fast");
    }
    if (placedByUs) {
        Set(graph, "phase", "2"); // ranks and orders, then stop
        // One round of untangling a pass: sorting a rank's boxes and helper
        // points by their neighbours' places grows with the square of the
        // rank (10,000 random boxes: 4.1 s instead of 4.6-5.7, a quarter
        // more crossings among more than half a million).
        if (boxes > kLargestFullyUntangled)
            Set(graph, "mclimit", "0.04");
    }
    Set(graph, "sep", std::string("+").append(Number(gap / 2 / kMmPerInch * kPointsPerInch)));
    Set(graph, "start", "1"); // the same seed: the same layout every time
}

// Each box's rank and place in it, as the engine's first two steps left them.
std::vector<TRankedNode> RanksAndOrders(const std::vector<Agnode_t *> &nodes)
{
    const auto number = [](Agnode_t *node, const char *name) {
        const char *value = agget(node, const_cast<char *>(name));
        return value ? std::atoi(value) : 0;
    };
    std::vector<TRankedNode> ranked(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        ranked[i] = {number(nodes[i], "rank"), number(nodes[i], "order")};
    return ranked;
}

// The nodes' centres as the engine placed them, on the sheet (mm, y down).
std::vector<TLayoutPoint> PlacesOf(const std::vector<Agnode_t *> &nodes)
{
    std::vector<TLayoutPoint> centres(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Points with y upwards; the sheet's y runs down.
        centres[i] = {ND_coord(nodes[i]).x / kPointsPerInch * kMmPerInch,
                      -ND_coord(nodes[i]).y / kPointsPerInch * kMmPerInch};
    }
    return centres;
}

// The engine's centres of the boxes on the sheet (mm, y down).
std::optional<std::vector<TLayoutPoint>> EngineCentres(const TLayoutGraph &graph, TLayoutStyle style, double gap,
                                                       std::uint32_t root)
{
    const std::size_t count = graph.nodes.size();
    const std::lock_guard<std::mutex> hold(EngineLock());
    const std::unique_ptr<GVC_t, TContextDeleter> context(gvContextPlugins(kBuiltIns, 0));
    if (!context)
        return std::nullopt;
    std::unique_ptr<Agraph_t, TGraphDeleter> g(agopen(const_cast<char *>("ordanix"), Agdirected, nullptr));
    if (!g)
        return std::nullopt;
    const auto name = [](std::size_t i) { return std::string("n").append(std::to_string(i)); };
    const auto centre = std::min<std::uint32_t>(root, std::uint32_t(count - 1));
    const bool placedByUs = PlacedByUs(graph, style);
    SetGraphAttributes(g.get(), gap, count, placedByUs);
    std::vector<Agnode_t *> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        nodes[i] = agnode(g.get(), const_cast<char *>(name(i).c_str()), 1);
        Set(nodes[i], "shape", "box");
        Set(nodes[i], "fixedsize", "true");
        Set(nodes[i], "label", "");
        Set(nodes[i], "width", Number(std::max(graph.nodes[i].width, 0.1) / kMmPerInch));
        Set(nodes[i], "height", Number(std::max(graph.nodes[i].height, 0.1) / kMmPerInch));
    }
    std::vector<TLayoutGraph::TEdge> edges = graph.edges;
    if (style == TLayoutStyle::Radial) {
        Set(nodes[centre], "root", "true");
        const auto added = EdgesToTheRoot(graph, centre);
        edges.insert(edges.end(), added.begin(), added.end());
    }
    for (const TLayoutGraph::TEdge &edge : edges) {
        if (edge.from >= count || edge.to >= count || edge.from == edge.to)
            continue;
        Agedge_t *e = agedge(g.get(), nodes[edge.from], nodes[edge.to], nullptr, 1);
        if (!edge.directed)
            Set(e, "dir", "none");
    }
    SeedRandomNumbers();
    if (gvLayout(context.get(), g.get(), EngineFor(style, count)) != 0)
        return std::nullopt;
    const std::vector<TLayoutPoint> centres = placedByUs
        ? PlaceOnRanks(graph, RanksAndOrders(nodes), BesideMm(gap), BetweenRanksMm(gap))
        : PlacesOf(nodes);
    gvFreeLayout(context.get(), g.get());
    return centres;
}

// Left to right is top down with each box turned, turned back: dot's own
// left-to-right took 40 % longer for the same drawing (a tree of 10,000
// boxes: 11.6 s, turned 7.2 s).
std::optional<std::vector<TLayoutPoint>> TurnedCentres(const TLayoutGraph &graph, double gap, std::uint32_t root)
{
    TLayoutGraph turned = graph;
    for (TLayoutGraph::TNode &node : turned.nodes)
        std::swap(node.width, node.height);
    auto centres = EngineCentres(turned, TLayoutStyle::TopDown, gap, root);
    if (centres)
        for (TLayoutPoint &centre : *centres)
            std::swap(centre.x, centre.y);
    return centres;
}

// The engines pack a graph's parts themselves, but fdp takes them in the
// order of their names' addresses in memory (six unconnected boxes came out
// differently from one layout to the next) and sfdp's packing of many parts
// took most of its time (10,000 random boxes, 1,400 parts: two thirds of
// 9 s). Each part is laid out by itself and the parts are set in rows.
std::optional<std::vector<TLayoutPoint>> OrganicCentres(const TLayoutGraph &graph, double gap)
{
    const std::vector<TGraphPart> parts = SplitIntoParts(graph);
    if (parts.size() == 1)
        return EngineCentres(graph, TLayoutStyle::Organic, gap, 0);
    std::vector<std::vector<TLayoutPoint>> centres;
    for (const TGraphPart &part : parts) {
        auto laidOut = part.nodes.size() == 1 ? std::vector<TLayoutPoint>(1, {0, 0})
                                              : EngineCentres(part.graph, TLayoutStyle::Organic, gap, 0);
        if (!laidOut)
            return std::nullopt;
        centres.push_back(SpreadApart(part.graph, std::move(*laidOut), gap / 2));
    }
    return PackParts(parts, centres, graph.nodes.size(), std::max(2 * gap, kLeastBetweenParts));
}

} // namespace

std::optional<std::vector<TLayoutPoint>> LayOutGraph(const TLayoutGraph &graph, TLayoutStyle style, double gap,
                                                    std::uint32_t root)
{
    if (graph.nodes.empty())
        return std::vector<TLayoutPoint>();
    if (style == TLayoutStyle::MindMap)
        return LayOutMindMap(graph, gap, root);
    auto centres = style == TLayoutStyle::LeftRight ? TurnedCentres(graph, gap, root)
                   : style == TLayoutStyle::Organic ? OrganicCentres(graph, gap)
                                                    : EngineCentres(graph, style, gap, root);
    if (!centres)
        return std::nullopt;
    return CornersFromCentres(graph, SpreadApart(graph, std::move(*centres), gap / 2));
}
