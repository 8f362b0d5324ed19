// Opening a large project, and importing a text file of N lines: each line a
// box and an undo snapshot of the growing document, one paint at the end.
// Targets: 4,000 lines within 1 second, 20,000 within 5.
// And Mermaid and DOT files of 256 KB, 1 MB and 10 MB in the shapes that
// once took minutes or gigabytes (a chain of edges on one line, groups
// joined to groups, subgraphs joined to subgraphs): each read by the
// exchange reader alone. Target: 10 MB of any shape read or refused within
// about a second, and a product beyond the bounds refused at once.

#include "BenchSteps.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TDialogScript.h"
#include "TExchangeFormat.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

void BM_ImportTextFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    WriteLines(path, state.range(0));
    TDialogScript::Enable(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto *form = new TMainForm(QStringList());
        form->show();
        TDialogScript::Push(path);
        state.ResumeTiming();
        form->extdateiimportieren1Click();
        state.PauseTiming();
        if (form->ideen.Count() != std::uint32_t(state.range(0)))
            state.SkipWithError("wrong box count");
        delete form;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Opening a project of 10,000 boxes and connections in the window: reading,
// swapping in, and the first paint. Target: within a second.
void BM_OpenLargeProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.odx");
    {
        TMainForm writer{QStringList()};
        for (int i = 0; i < 10000; ++i) {
            auto *idee = static_cast<TIdee *>(writer.ideen.Add());
            InitIdee(*idee, writer.FontDialog1);
            const std::string text = "Idee " + std::to_string(i);
            AssignIdeeText(*idee, std::u16string(text.begin(), text.end()));
            idee->x = (i % 100) * 40.0;
            idee->y = (i / 100) * 12.0;
            auto *link = static_cast<TLink *>(writer.links.Add());
            link->nr1 = i;
            link->nr2 = (i + 1) % 10000;
        }
        writer.afilename = path;
        writer.SaveTheFile();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto *form = new TMainForm(QStringList());
        form->show();
        state.ResumeTiming();
        if (!form->OpenFileWithName(path))
            state.SkipWithError("open failed");
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
}

enum class TTextShape {
    MermaidChainOnOneLine,
    MermaidEdgePerLine,
    MermaidGroups,
    MermaidLabels,
    DotChainOnOneLine,
    DotChains,
    DotEdgePerLine,
    DotSubgraphs,
    DotLabels,
};

struct TTextFile
{
    TExchangeFormat format;
    QByteArray bytes;
};

// `statement(i)` repeated after `head` until the file holds about `bytes`.
template <typename TStatement>
QByteArray Repeated(qsizetype bytes, const QByteArray &head, TStatement statement, const QByteArray &tail = {})
{
    QByteArray text = head;
    text.reserve(bytes + 200);
    for (int i = 0; text.size() < bytes; ++i)
        text += statement(i);
    return text + tail;
}

QByteArray N(int i)
{
    return QByteArray::number(i);
}

TTextFile TextFile(TTextShape shape, qsizetype bytes)
{
    switch (shape) {
    case TTextShape::MermaidChainOnOneLine:
        return {TExchangeFormat::Mermaid,
                Repeated(bytes, "flowchart TD\na0", [](int i) { return " --> a" + N(i + 1); }, "\n")};
    case TTextShape::MermaidEdgePerLine:
        return {TExchangeFormat::Mermaid,
                Repeated(bytes, "flowchart LR\n", [](int i) { return "    a" + N(i) + " --> a" + N(i + 1) + "\n"; })};
    case TTextShape::MermaidGroups:
        // Six connections a line, between boxes that every line makes anew.
        return {TExchangeFormat::Mermaid, Repeated(bytes, "flowchart TD\n", [](int i) {
                    const QByteArray n = N(i);
                    return "a" + n + " & b" + n + " & c" + n + " --> d" + n + " & e" + n + " -.-> f" + n + "\n";
                })};
    case TTextShape::MermaidLabels:
        return {TExchangeFormat::Mermaid, Repeated(bytes, "graph TD\n", [](int i) {
                    return "n" + N(i) + "[\"Idee #35; " + N(i) + " mit #quot;Größe#quot;\"] ==>|ja| n" + N(i + 1) +
                           "(rund " + N(i + 1) + ")\n";
                })};
    case TTextShape::DotChainOnOneLine:
        // Graphviz's parser holds some 3,000 edges in one statement: refused.
        return {TExchangeFormat::Dot, Repeated(bytes, "digraph {\na0", [](int i) { return " -> a" + N(i + 1); }, "\n}\n")};
    case TTextShape::DotChains:
        return {TExchangeFormat::Dot, Repeated(bytes, "digraph {\na0", [](int i) {
                    return (i % 1000 == 999 ? "\na" + N(i + 1) : QByteArray()) + " -> a" + N(i + 1);
                }, "\n}\n")};
    case TTextShape::DotEdgePerLine:
        return {TExchangeFormat::Dot,
                Repeated(bytes, "digraph {\n", [](int i) { return "  a" + N(i) + " -> a" + N(i + 1) + ";\n"; }, "}\n")};
    case TTextShape::DotSubgraphs:
        // Four connections a line, from a subgraph of two to one of two: at
        // 10 MB more subgraphs than Graphviz may make, refused.
        return {TExchangeFormat::Dot, Repeated(bytes, "digraph {\n", [](int i) {
                    const QByteArray n = N(i);
                    return "  {a" + n + " b" + n + "} -> subgraph s" + n + " {c" + n + " d" + n + "}\n";
                }, "}\n")};
    case TTextShape::DotLabels:
        return {TExchangeFormat::Dot, Repeated(bytes, "digraph {\n  node [shape=box];\n", [](int i) {
                    return "  n" + N(i) + " [label=\"Idee " + N(i) + "\\nmit Größe\", fillcolor=\"#ffeecc\"];\n  n" +
                           N(i) + " -> n" + N(i + 1) + " [dir=both];\n";
                }, "}\n")};
    }
    return {};
}

const char *const kShapeNames[] = {"mermaid: chain on one line", "mermaid: an edge a line", "mermaid: groups",
                                   "mermaid: labels",            "dot: chain on one line",  "dot: chains of 1,000",
                                   "dot: an edge a line",        "dot: subgraphs",          "dot: labels"};

void BM_ReadTextFile(benchmark::State &state)
{
    const auto shape = TTextShape(state.range(0));
    const TTextFile file = TextFile(shape, state.range(1));
    if (file.format == TExchangeFormat::Dot && !CanRead(file.format)) {
        state.SkipWithError("this build has no Graphviz");
        return;
    }
    std::size_t boxes = 0, links = 0;
    QString refused;
    for (auto _ : state) {
        const TDiagramRead read = ReadDiagram(file.format, file.bytes);
        refused = read.error;
        boxes = read.diagram ? read.diagram->boxes.size() : 0;
        links = read.diagram ? read.diagram->links.size() : 0;
    }
    state.SetLabel(kShapeNames[state.range(0)] + (refused.isEmpty() ? std::string() : ", refused: " + refused.toStdString()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * file.bytes.size());
    state.counters["boxes"] = double(boxes);
    state.counters["links"] = double(links);
}

void TextSizes(benchmark::internal::Benchmark *bench)
{
    for (int shape = 0; shape <= int(TTextShape::DotLabels); ++shape)
        for (const int bytes : {256 << 10, 1 << 20, 10 << 20})
            bench->Args({shape, bytes});
}

// The products a user found, each a few kilobytes making 9,000,000 or
// 100,000,000 connections (more than 6 GB): now refused before any is made.
void BM_RefuseProduct(benchmark::State &state)
{
    const bool dot = state.range(0) == 1;
    QByteArray text = dot ? "digraph { {" : "flowchart TD\n";
    const int side = dot ? 10000 : 3000;
    for (const char letter : {'a', 'b'}) {
        for (int i = 0; i < side; ++i)
            text += (i > 0 ? (dot ? " " : " & ") : "") + QByteArray(1, letter) + N(i);
        if (letter == 'a')
            text += dot ? "} -> {" : " --> ";
    }
    text += dot ? "} }\n" : "\n";
    const TExchangeFormat format = dot ? TExchangeFormat::Dot : TExchangeFormat::Mermaid;
    if (!CanRead(format)) {
        state.SkipWithError("this build has no Graphviz");
        return;
    }
    for (auto _ : state) {
        const TDiagramRead read = ReadDiagram(format, text);
        if (read.diagram) {
            state.SkipWithError("the product was read");
            return;
        }
    }
    state.SetLabel(dot ? "dot: {a0 ... a9999} -> {b0 ... b9999}" : "mermaid: a0 & ... & a2999 --> b0 & ... & b2999");
    state.counters["KB"] = double(text.size()) / 1024;
}

} // namespace

BENCHMARK(BM_ReadTextFile)->Apply(TextSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseProduct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTextFile)->Arg(250)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
