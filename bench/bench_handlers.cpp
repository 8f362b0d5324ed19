// The sheet's mouse handlers in a document of 10,000 boxes, on a real X
// server (./bench.sh runs this under xvfb-run) with the keyboard read from
// the server as in use: a press on the empty sheet, the release of a
// rubber band, and a double-click that makes a box. Target 16 ms each.

#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TPaintBox.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBoxes = 10000;

// Far below the view, so that the presses land on the empty sheet.
TMainForm *LargeDocument()
{
    return ::LargeDocument(kBoxes, 400, false);
}

void BM_PressOnEmptySheet(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    for (auto _ : state) {
        form->PaintBox1MouseDown(Qt::LeftButton, 50, 50);
        state.PauseTiming();
        form->inselect = false;
        state.ResumeTiming();
    }
    delete form;
}

void BM_BandRelease(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    for (auto _ : state) {
        state.PauseTiming();
        form->PaintBox1MouseDown(Qt::LeftButton, 40, 40);
        form->PaintBox1MouseMove(200, 150);
        state.ResumeTiming();
        form->PaintBox1MouseUp(Qt::LeftButton, 200, 150);
    }
    delete form;
}

// The double-click event itself, after the press and release before it.
void BM_DoubleClick(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    for (auto _ : state) {
        state.PauseTiming();
        form->PaintBox1MouseDown(Qt::LeftButton, 60, 60);
        form->PaintBox1MouseUp(Qt::LeftButton, 60, 60);
        state.ResumeTiming();
        form->PaintBox1DblClick(60, 60);
        state.PauseTiming();
        form->PaintBox1MouseDown(Qt::LeftButton, 60, 60);
        form->PaintBox1MouseUp(Qt::LeftButton, 60, 60);
        form->UndoBtnClick(); // the new box goes again
        state.ResumeTiming();
    }
    delete form;
}

// All five events of a double-click as the platform delivers them: press,
// release, double-click, press, release; five frames for the user.
void BM_DoubleClickAllEvents(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    for (auto _ : state) {
        form->PaintBox1MouseDown(Qt::LeftButton, 60, 60);
        form->PaintBox1MouseUp(Qt::LeftButton, 60, 60);
        form->PaintBox1DblClick(60, 60);
        form->PaintBox1MouseDown(Qt::LeftButton, 60, 60);
        form->PaintBox1MouseUp(Qt::LeftButton, 60, 60);
        state.PauseTiming();
        form->UndoBtnClick();
        state.ResumeTiming();
    }
    delete form;
}

} // namespace

BENCHMARK(BM_PressOnEmptySheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleClickAllEvents)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
