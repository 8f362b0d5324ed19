// Opening a large project, and importing a text file of N lines: each line a
// box and an undo snapshot of the growing document, one paint at the end.
// Targets: 4,000 lines within 1 second, 20,000 within 5.

#include "BenchSteps.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TDialogScript.h"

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

} // namespace

BENCHMARK(BM_OpenLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTextFile)->Arg(250)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
