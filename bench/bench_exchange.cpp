// Writing and reading 10,000 and 100,000 boxes in each exchange format (a
// tree, each box under box (i - 1) / 3, with a cross link every tenth box).
// Targets: 10,000 within 1 s, 100,000 within 5 s (laying out aside).

#include "TExchangeFormat.h"

#include <benchmark/benchmark.h>

namespace {

TDiagram Sample(int boxes)
{
    TDiagram diagram;
    for (int i = 0; i < boxes; ++i) {
        TDiagramBox box;
        box.text = (QStringLiteral("Idee %1 mit Größe & <Zeichen>").arg(i)).toStdU16String();
        box.placed = true;
        // Box 205 lands at x 200, y 24; boxes of 35 by 8 on a 40 by 12 grid never touch.
        box.x = (i % 100) * 40.0;
        box.y = (i / 100) * 12.0;
        box.width = 35;
        box.height = 8;
        box.fill = 0xFFFFFF;
        box.line = 0;
        box.textColour = 0;
        box.fontName = u"Tahoma";
        box.fontSize = 8;
        box.fontStyle = 0;
        diagram.boxes.push_back(box);
        // Box 0 is the root; boxes 1 to 3 hang under it, box 4 under box 1.
        if (i > 0)
            diagram.links.push_back({std::uint32_t((i - 1) / 3), std::uint32_t(i), THeads::AtTo});
        // Box 10 gets no cross link: 10 - 7 is 3, already its parent. The first one runs from 20
        // to 13.
        if (i > 10 && i % 10 == 0)
            diagram.links.push_back({std::uint32_t(i), std::uint32_t(i - 7), THeads::Both});
    }
    return diagram;
}

const TDiagram &SampleOf(int boxes)
{
    // Both samples are built on the first call, whichever is asked for; callers fetch theirs
    // before the timed loop, so building is not measured.
    static const TDiagram small = Sample(10000), large = Sample(100000);
    return boxes == 10000 ? small : large;
}

void BM_Write(benchmark::State &state)
{
    const auto format = TExchangeFormat(state.range(0));
    const TDiagram &diagram = SampleOf(int(state.range(1)));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = std::size_t(WriteDiagram(format, diagram, QStringLiteral("Plan")).bytes.size());
    state.SetLabel(InfoOf(format).extension.toStdString());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_Read(benchmark::State &state)
{
    const auto format = TExchangeFormat(state.range(0));
    // Written once ahead of the loop, so only reading is timed.
    const QByteArray bytes = WriteDiagram(format, SampleOf(int(state.range(1))), QStringLiteral("Plan")).bytes;
    for (auto _ : state) {
        const TDiagramRead read = ReadDiagram(format, bytes);
        // SkipWithError does not leave the loop body; the rest of this iteration still runs.
        if (!read.diagram)
            state.SkipWithError(read.error.toStdString().c_str());
        benchmark::DoNotOptimize(read.diagram);
    }
    state.SetLabel(InfoOf(format).extension.toStdString());
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    // The benchmarks read the format from range(0) and the box count from range(1), so the order
    // in Args matters. Registration runs this before main, so ExchangeFormats() must already work
    // then.
    for (const TFormatInfo &info : ExchangeFormats())
        for (const int boxes : {10000, 100000})
            bench->Args({int(info.format), boxes});
}

} // namespace

BENCHMARK(BM_Write)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
