// "Automatisch anordnen" on 1,000 and 10,000 boxes, for each layout: a tree
// (each box under box (i - 1) / 3) and a random graph of as many
// connections as boxes. Targets: 1,000 boxes within 1 s, 10,000 within 10 s;
// the mind map, which lays out no engine's graph, 10,000 well within 1 s.

#include "TGraphLayout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times one LayOutGraph call per combination of size, graph kind and style, 16 cases in all from
// the nested loops in Sizes. The three settings travel as plain integers, which BM_Layout turns
// back into a box count, a choice of builder and a TLayoutStyle. The graph is built before the
// timed loop, so its cost stays out of the result.
TLayoutGraph Tree(std::uint32_t boxes)
{
    TLayoutGraph graph;
    graph.nodes.assign(boxes, {30, 8});
    // Box 0 is the root and has no edge; boxes 1 to 3 hang under 0, and 4 to 6 under 1.
    for (std::uint32_t i = 1; i < boxes; ++i)
        graph.edges.push_back({(i - 1) / 3, i, true});
    return graph;
}

TLayoutGraph RandomGraph(std::uint32_t boxes)
{
    // A fixed seed gives the same graph on every run, so timings can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> box(0, boxes - 1);
    std::uniform_real_distribution<double> width(10, 60);
    TLayoutGraph graph;
    for (std::uint32_t i = 0; i < boxes; ++i)
        graph.nodes.push_back({width(random), 8});
    // Both ends are drawn independently, so a box may connect to itself and a pair may repeat.
    for (std::uint32_t i = 0; i < boxes; ++i)
        graph.edges.push_back({box(random), box(random), random() % 2 == 0});
    return graph;
}

void BM_Layout(benchmark::State &state)
{
    const auto boxes = std::uint32_t(state.range(0));
    const bool tree = state.range(1) == 0;
    const auto style = TLayoutStyle(state.range(2));
    const TLayoutGraph graph = tree ? Tree(boxes) : RandomGraph(boxes);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutGraph(graph, style, 2, 0));
    state.SetLabel(std::string(tree ? "tree, " : "random, ")
                       .append(style == TLayoutStyle::TopDown     ? "top down"
                               : style == TLayoutStyle::LeftRight ? "left right"
                               : style == TLayoutStyle::Radial    ? "radial"
                               : style == TLayoutStyle::Organic   ? "organic"
                                                                  : "mind map"));
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    for (const int boxes : {1000, 10000})
        for (const int tree : {0, 1})
            for (const int style : {0, 1, 2, 3, 4})
                bench->Args({boxes, tree, style});
}

// The mind map on the shapes that weigh most on it: every box around the
// first (a fan: the sides weighed by halving over 10,000 branches), a chain
// (one outline 10,000 deep), and a tree ten times the others'.
void BM_MindMap(benchmark::State &state)
{
    const auto boxes = std::uint32_t(state.range(0));
    const int shape = int(state.range(1));
    TLayoutGraph graph = Tree(boxes);
    for (std::uint32_t i = 1; i < boxes && shape != 2; ++i)
        graph.edges[i - 1].from = shape == 0 ? 0 : i - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutGraph(graph, TLayoutStyle::MindMap, 2, 0));
    state.SetLabel(shape == 0 ? "fan" : shape == 1 ? "chain" : "tree");
}

} // namespace

BENCHMARK(BM_Layout)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MindMap)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
