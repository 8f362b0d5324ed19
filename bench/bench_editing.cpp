// Editing in a document of 10,000 boxes and 10,000 connections:
//  - one typed character (undo snapshot, text change, repaint), target 16 ms;
//  - one pointer move of a drag of 100 selected boxes (preview, repaint), target 16 ms;
//  - CreateUndo alone, with its ratio to copying the same records with memcpy
//    and the memory one snapshot takes after a one-character change;
//  - the memory 1,000 typed characters add, in all and per character
//    (target 20 KB each, 80 MB in all with the document);
//  - undo, then redo, of one typed character (restore and repaint), 16 ms each.

#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TPaintBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>
#include <malloc.h>

namespace {

constexpr int kBoxes = 10000;

// 100 of them selected, on a full-HD sheet.
TMainForm *LargeDocument()
{
    TMainForm *form = ::LargeDocument(kBoxes, 0, true);
    form->PaintBox1->setFixedSize(1920, 1080);
    for (std::uint32_t i = 0; i < 100; ++i)
        static_cast<TIdee *>(form->ideen.At(i))->selected = 1;
    form->PaintBox1Paint();
    return form;
}

void BM_TypeCharacter(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    TypeEachIteration(state, *form, 0);
    delete form;
}

void BM_DragPointerMove(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    const TIdee &first = *static_cast<const TIdee *>(form->ideen.At(0));
    const int x = TMainForm::MMtoPixel(first.x + 1, 1, -10, 96);
    const int y = TMainForm::MMtoPixel(first.y + 1, 1, -10, 96);
    form->PaintBox1MouseDown(Qt::LeftButton, x, y);
    int step = 0;
    for (auto _ : state)
        form->PaintBox1MouseMove(x + 300 + (step++ % 50), y + 200);
    delete form;
}

void BM_CreateUndo(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    form->CreateUndo();
    form->EditIdee(5000);
    form->Panel3KeyPress(u"x");
    const std::size_t before = mallinfo2().uordblks;
    form->CreateUndo();
    const std::size_t perSnapshot = mallinfo2().uordblks - before;
    form->undosdone = 1;
    std::vector<char> target(kBoxes * (sizeof(TIdee) + sizeof(TLink)));
    auto copyRecords = [&] {
        std::memcpy(target.data(), form->ideen.At(0), kBoxes * sizeof(TIdee));
        std::memcpy(target.data() + kBoxes * sizeof(TIdee), form->links.At(0), kBoxes * sizeof(TLink));
        benchmark::DoNotOptimize(target.data());
    };
    const auto time = [](auto &&work, int rounds) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    };
    const double memcpyTime = time(copyRecords, 200);
    double undoTime = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form->CreateUndo();
        undoTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        form->undosdone = 1; // the next snapshot replaces this one
        state.ResumeTiming();
    }
    state.counters["ratio_to_memcpy"] = undoTime / double(state.iterations()) / memcpyTime;
    state.counters["bytes_per_snapshot"] = double(perSnapshot);
    delete form;
}

// Memory held by the process's heap: what the history adds shows here.
double HeapBytes()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks);
}

void BM_TypeThousandCharacters(benchmark::State &state)
{
    for (auto _ : state) {
        const double start = HeapBytes();
        TMainForm *form = LargeDocument();
        form->EditIdee(5000);
        form->Panel3KeyPress(u"x");
        const double opened = HeapBytes();
        for (int i = 0; i < 1000; ++i)
            form->Panel3KeyPress(i % 40 == 39 ? u"\b" : u"x");
        const double typed = HeapBytes();
        state.counters["document_MB"] = (opened - start) / 1e6;
        state.counters["history_MB"] = (typed - opened) / 1e6;
        state.counters["KB_per_character"] = (typed - opened) / 1000 / 1e3;
        state.counters["all_MB"] = (typed - start) / 1e6;
        state.counters["process_RSS_MB"] = ResidentBytes() / 1e6;
        delete form;
    }
}

void BM_UndoThenRedo(benchmark::State &state)
{
    TMainForm *form = LargeDocument();
    UndoRedoEachIteration(state, *form, 5000);
    delete form;
}

} // namespace

BENCHMARK(BM_TypeThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPointerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateUndo)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
