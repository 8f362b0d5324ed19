// Editing a 10,000-box document while a screen reader's bridge listens:
// a typed character and a move by an arrow key, each telling the reader
// what changed. bench.sh runs it twice on a real X server, once without a
// reader and once inside a D-Bus session with the AT-SPI bus (counter
// "bridge" 1), side by side; the targets are the editing benchmarks' (a
// typed character within 16 ms).
#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TKeyPanel.h"
#include "TPaintBox.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBoxes = 10000;

TMainForm *Document()
{
    TMainForm *form = ::LargeDocument(kBoxes, 0, true);
    form->PaintBox1->setFixedSize(1280, 800);
    form->activateWindow();
    form->Panel3->setFocus();
    QApplication::processEvents();
    form->PaintBox1Paint();
    return form;
}

void Press(TMainForm &form, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(form.Panel3, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(form.Panel3, &release);
}

void BM_TypeCharacterWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    TypeEachIteration(state, *form, kBoxes / 2);
    delete form;
}

// The selected box one millimetre on, one undo step each.
void BM_ArrowKeyMoveWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    Press(*form, Qt::Key_Tab);
    int step = 0;
    for (auto _ : state) {
        Press(*form, step++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        state.PauseTiming();
        if (form->undos.Count() > 200) {
            for (int i = 0; i < 190; ++i)
                form->UndoBtnClick();
            form->CreateUndo();
        }
        state.ResumeTiming();
    }
    delete form;
}

// The current box to the next one in reading order.
void BM_TabWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    for (auto _ : state)
        Press(*form, Qt::Key_Tab);
    delete form;
}

} // namespace

BENCHMARK(BM_TypeCharacterWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyMoveWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabWithReader)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
