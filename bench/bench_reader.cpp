// Editing a 100,000-box document while a screen reader listens: a typed
// character, a move by an arrow key, Tab, Ctrl+A and Delete, each telling
// the reader what changed (the events the key causes later, such as the
// notice, are handled within the timing). bench.sh runs it twice on a real
// X server, once without a reader and once inside a D-Bus session with the
// AT-SPI bus and a listener registered for every object event (counter
// "bridge" 1), side by side; the targets are the editing benchmarks' (a
// typed character within 16 ms, Ctrl+A within 100 ms).
#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TKeyPanel.h"
#include "TPaintBox.h"
#include "TViewMenu.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBoxes = 100000;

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

// One timed `step` per iteration, on the sheet with the first box current
// and alone selected (Tab after each step, outside the timing); the events
// the step leaves for later are handled within the timing.
template <class Step>
void EachFromTheCurrentBox(benchmark::State &state, const Step &step)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    Press(*form, Qt::Key_Tab);
    QApplication::processEvents();
    for (auto _ : state) {
        step(*form);
        QApplication::processEvents();
        state.PauseTiming();
        Press(*form, Qt::Key_Tab);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    delete form;
}

// Everything selected (Ctrl+A), from one selected box.
void BM_SelectAllWithReader(benchmark::State &state)
{
    // As the shortcut Ctrl+A takes it.
    EachFromTheCurrentBox(state, [](TMainForm &form) { form.findChild<TViewMenu *>()->Allesauswaehlen1->trigger(); });
}

// The current box, selected alone, deleted; the next one is current then.
void BM_DeleteWithReader(benchmark::State &state)
{
    EachFromTheCurrentBox(state, [](TMainForm &form) { Press(form, Qt::Key_Delete); });
}

} // namespace

BENCHMARK(BM_TypeCharacterWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyMoveWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteWithReader)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
