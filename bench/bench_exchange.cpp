// Writing and reading 10,000 and 100,000 boxes in each exchange format (a
// tree, each box under box (i - 1) / 3, with a cross link every tenth box).
// Targets: 10,000 within 1 s, 100,000 within 5 s (laying out aside).
// And files of 1 and 10 MB of the shapes a reader could take in more than
// linear time (an HTML label of entities, a long chain of groups, deep
// nesting). Target: 10 MB of any of them within about a second.

#include "TExchangeFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>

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

// The shapes that once took minutes, each as a file of about `bytes`.
enum class THostileShape
{
    DrawioEntities,
    DrawioGroupChain,
    FreeplaneParagraphs,
    FreeplaneChain,
    OpmlChain,
    GraphmlChain,
};

struct THostileFile
{
    TExchangeFormat format;
    QByteArray bytes;
    const char *name;
};

// A chain of nested elements as deep as a reader takes, each `open` with a
// label long enough that the whole comes to about `bytes`.
QByteArray NestedChain(qsizetype bytes, const QByteArray &open, const QByteArray &close)
{
    const qsizetype depth = std::min<qsizetype>(90000, bytes / 100);
    const QByteArray label(std::max<qsizetype>(1, bytes / depth - open.size() - close.size()), 'x');
    QByteArray chain;
    chain.reserve(bytes + depth * 4);
    for (qsizetype i = 0; i < depth; ++i)
        chain += open + label + "\">";
    for (qsizetype i = 0; i < depth; ++i)
        chain += close;
    return chain;
}

THostileFile Hostile(THostileShape shape, qsizetype bytes)
{
    switch (shape) {
    case THostileShape::DrawioEntities: {
        // An HTML label of nothing but ampersands, each escaped in XML.
        QByteArray label;
        for (qsizetype i = 0; i < bytes / 5; ++i)
            label += "&amp;";
        return {TExchangeFormat::Drawio,
                "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/><mxCell id=\"a\" value=\""
                    + label + "\" style=\"html=1;\" vertex=\"1\" parent=\"1\"/></root></mxGraphModel>",
                "drawio entities"};
    }
    case THostileShape::DrawioGroupChain: {
        // Each box in the group of the one before.
        QByteArray cells = "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>";
        for (int i = 0; cells.size() < bytes; ++i)
            cells += "<mxCell id=\"c" + QByteArray::number(i) + "\" value=\"" + QByteArray::number(i)
                + "\" vertex=\"1\" parent=\"" + (i == 0 ? QByteArray("1") : "c" + QByteArray::number(i - 1))
                + "\"><mxGeometry x=\"1\" y=\"2\" width=\"10\" height=\"10\" as=\"geometry\"/></mxCell>\n";
        return {TExchangeFormat::Drawio, cells + "</root></mxGraphModel>", "drawio group chain"};
    }
    case THostileShape::FreeplaneParagraphs: {
        // One node whose rich text is very many short paragraphs.
        QByteArray html = "<map><node><richcontent TYPE=\"NODE\"><html><body>";
        while (html.size() < bytes)
            html += "<p>ab c</p>\n";
        return {TExchangeFormat::Freeplane, html + "</body></html></richcontent></node></map>", "mm paragraphs"};
    }
    case THostileShape::FreeplaneChain:
        return {TExchangeFormat::Freeplane,
                "<map>" + NestedChain(bytes, "<node TEXT=\"", "</node>") + "</map>", "mm chain"};
    case THostileShape::OpmlChain:
        return {TExchangeFormat::Opml,
                "<opml><body>" + NestedChain(bytes, "<outline text=\"", "</outline>") + "</body></opml>",
                "opml chain"};
    case THostileShape::GraphmlChain: {
        // Each node's graph holds the next (yEd's groups).
        const qsizetype depth = std::min<qsizetype>(45000, bytes / 200);
        const QByteArray label(std::max<qsizetype>(1, bytes / depth - 60), 'x');
        QByteArray chain = "<graphml><key id=\"l\" for=\"node\" attr.name=\"label\"/><graph>";
        for (qsizetype i = 0; i < depth; ++i)
            chain += "<node id=\"n" + QByteArray::number(i) + "\"><data key=\"l\">" + label + "</data><graph>";
        for (qsizetype i = 0; i < depth; ++i)
            chain += "</graph></node>";
        return {TExchangeFormat::Graphml, chain + "</graph></graphml>", "graphml chain"};
    }
    }
    return {};
}

void BM_ReadHostile(benchmark::State &state)
{
    const THostileFile file = Hostile(THostileShape(state.range(0)), qsizetype(state.range(1)) << 20);
    std::size_t boxes = 0;
    for (auto _ : state) {
        const TDiagramRead read = ReadDiagram(file.format, file.bytes);
        if (!read.diagram) {
            state.SkipWithError(read.error.toStdString().c_str());
            break;
        }
        boxes = read.diagram->boxes.size();
    }
    state.SetLabel(file.name);
    state.counters["MB"] = double(file.bytes.size()) / 1e6;
    state.counters["boxes"] = double(boxes);
}

void HostileSizes(benchmark::internal::Benchmark *bench)
{
    for (int shape = 0; shape <= int(THostileShape::GraphmlChain); ++shape)
        for (const int megabytes : {1, 10})
            bench->Args({shape, megabytes});
}

} // namespace

BENCHMARK(BM_Write)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostile)->Apply(HostileSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
