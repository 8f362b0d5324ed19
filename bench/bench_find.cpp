// Finding in documents of 10,000 and 100,000 boxes (LargeDocument: "Idee 0"
// to "Idee 99999"), on a full-HD sheet under xvfb-run. Targets at 100,000:
//  - the next match, found and shown (selection, scrolling, repaint): 16 ms;
//    the worst case looks through every box, for a text only the last holds;
//  - every match marked and the view fitted to them: 50 ms.

#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TPaintBox.h"

#include <benchmark/benchmark.h>

namespace {

// Ten thousand boxes hold "Idee 7...", every tenth of them at 100,000.
void BM_FindNext(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    FindNextEachIteration(state, *form, QStringLiteral("Idee 7"));
    delete form;
}

// The text only the last box holds: every box is looked at.
void BM_FindNextThroughAll(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    FindNextEachIteration(state, *form, QStringLiteral("Idee %1").arg(state.range(0) - 1));
    delete form;
}

void BM_MarkAll(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    MarkAllEachIteration(state, *form, QStringLiteral("Idee 7"));
    delete form;
}

} // namespace

BENCHMARK(BM_FindNext)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextThroughAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
