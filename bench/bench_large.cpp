// Every everyday action in documents of 10,000, 100,000 and 1,000,000 boxes
// (rows of 100 boxes, each joined to the next), on a full-HD sheet. Run under
// xvfb-run (./bench.sh does), so that reading the keyboard costs what it
// costs in use. Targets at 100,000 boxes:
//  - typed character (snapshot, change, paint): 16 ms, at most twice the
//    figure at 10,000;
//  - drag step of one box and of 1,000 selected boxes: 16 ms;
//  - press on a box, on the empty sheet, band release over 1,000 boxes: 16 ms;
//  - undo and redo of one character: 16 ms each;
//  - repaint after a wheel step at 100 %: 16 ms, at 10 %: 100 ms;
//  - open (read, first paint): 0.5 s;
//  - document and history after 1,000 typed characters: 150 MB resident;
//  - import of 100,000 lines into the 10,000-box document: 5 s and 300 MB
//    more resident memory;
//  - deleting one box, every ninth box, or all (select all, Delete), with
//    its undo step and the paint: in time that grows with the document,
//    not with its square (one box: 16 ms is the aim).

#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TConnectDialog.h"
#include "TConnectMenu.h"
#include "TDialogScript.h"
#include "TPaintBox.h"
#include "TKeyPanel.h"
#include "TRxSpinEdit.h"
#include "TViewMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>


namespace {

// A point inside box `index` on the sheet as the form shows it now.
QPoint Inside(TMainForm &form, int index)
{
    const auto &idee = *static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index)));
    return {TMainForm::MMtoPixel(idee.x + 1, form.Zoom(), form.ScrollX(), 96),
            TMainForm::MMtoPixel(idee.y + 1, form.Zoom(), form.ScrollY(), 96)};
}

void BM_TypeCharacter(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    TypeEachIteration(state, *form, 0);
    delete form;
}

// The first typed character after opening: the history is empty; the
// program has waited for the user once, as after opening a file (a new
// document each time, outside the timing).
void BM_FirstTypedCharacter(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TMainForm *form = FullHdDocument(int(state.range(0)));
        form->StartNewHistory();
        QCoreApplication::processEvents();
        form->EditIdee(0);
        state.ResumeTiming();
        form->Panel3KeyPress(u"x");
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
}

// One pointer move while dragging the first `selected` boxes of the view.
void BM_DragStep(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    for (std::uint32_t i = 0; i < std::uint32_t(state.range(1)); ++i)
        static_cast<TIdee *>(form->ideen.At(i))->selected = 1;
    const QPoint start = Inside(*form, 0);
    form->PaintBox1MouseDown(Qt::LeftButton, start.x(), start.y());
    int step = 0;
    for (auto _ : state)
        form->PaintBox1MouseMove(start.x() + 300 + (step++ % 50), start.y() + 200);
    delete form;
}

void BM_PressOnBox(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    const QPoint at = Inside(*form, 205);
    for (auto _ : state) {
        form->PaintBox1MouseDown(Qt::LeftButton, at.x(), at.y());
        state.PauseTiming();
        // Pressed again, the selected box would be grabbed for a move.
        static_cast<TIdee *>(form->ideen.At(205))->selected = 0;
        form->inedit = false;
        state.ResumeTiming();
    }
    delete form;
}

void BM_PressOnEmptySheet(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    const QPoint at = Inside(*form, 205) + QPoint(0, -20);
    for (auto _ : state) {
        form->PaintBox1MouseDown(Qt::LeftButton, at.x(), at.y());
        state.PauseTiming();
        form->inselect = false;
        state.ResumeTiming();
    }
    delete form;
}

// The band spans 1,000 boxes: ten rows of 100 at 25 %. The view is
// scrolled so that it starts on the empty sheet above and left of them.
void BM_BandRelease(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    form->ZoomEd->SetValue(25);
    form->HorzScrollbar->setValue(-100 * 80);
    form->VertScrollbar->setValue(-100 * 80);
    const QPoint from = Inside(*form, 0) - QPoint(10, 10);
    const QPoint to = Inside(*form, 999) + QPoint(20, 10);
    for (auto _ : state) {
        state.PauseTiming();
        form->PaintBox1MouseDown(Qt::LeftButton, from.x(), from.y());
        form->PaintBox1MouseMove(to.x(), to.y());
        if (!form->inselect)
            state.SkipWithError("the press did not start a band");
        state.ResumeTiming();
        form->PaintBox1MouseUp(Qt::LeftButton, to.x(), to.y());
    }
    delete form;
}

void BM_UndoRedoCharacter(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    UndoRedoEachIteration(state, *form, int(state.range(0)) / 2);
    delete form;
}

// One wheel step down, at the zoom given in per cent.
void BM_WheelRepaint(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    form->ZoomEd->SetValue(double(state.range(1)));
    int step = 0;
    for (auto _ : state) {
        if (step++ % 20 == 0)
            form->VertScrollbar->setValue(0);
        form->FormMouseWheelDown();
    }
    delete form;
}

void BM_OpenProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.odx");
    {
        TMainForm *writer = FullHdDocument(int(state.range(0)));
        writer->afilename = path;
        writer->SaveTheFile();
        delete writer;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto *form = new TMainForm(QStringList());
        form->PaintBox1->setFixedSize(1920, 1080);
        form->show();
        state.ResumeTiming();
        if (!form->OpenFileWithName(path))
            state.SkipWithError("open failed");
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
}

void BM_TypeThousandCharacters(benchmark::State &state)
{
    for (auto _ : state) {
        const double start = ResidentBytes();
        TMainForm *form = FullHdDocument(int(state.range(0)));
        form->EditIdee(int(state.range(0)) / 2);
        for (int i = 0; i < 1000; ++i)
            form->Panel3KeyPress(i % 40 == 39 ? u"\b" : u"x");
        state.counters["process_RSS_MB"] = ResidentBytes() / 1e6;
        state.counters["added_RSS_MB"] = (ResidentBytes() - start) / 1e6;
        delete form;
    }
}

// A text file of `range(1)` lines into a document of `range(0)` boxes.
void BM_ImportLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    WriteLines(path, state.range(1));
    TDialogScript::Enable(true);
    for (auto _ : state) {
        state.PauseTiming();
        TMainForm *form = FullHdDocument(int(state.range(0)));
        const double before = ResidentBytes();
        TDialogScript::Push(path);
        state.ResumeTiming();
        form->extdateiimportieren1Click();
        state.PauseTiming();
        state.counters["added_RSS_MB"] = (ResidentBytes() - before) / 1e6;
        if (form->ideen.Count() != std::uint32_t(state.range(0) + state.range(1)))
            state.SkipWithError("wrong box count");
        delete form;
        state.ResumeTiming();
    }
}

// Deleting the boxes whose index is a multiple of `every` (1: all of
// them; 0: box 0 alone), with the undo step and the paint after it.
void BM_DeleteSelected(benchmark::State &state)
{
    const int every = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TMainForm *form = FullHdDocument(int(state.range(0)));
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            static_cast<TIdee *>(form->ideen.At(i))->selected = every == 0 ? i == 0 : i % std::uint32_t(every) == 0;
        state.ResumeTiming();
        form->DeleteSelectedObjects();
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
}

// One timed `command` an iteration; `back` puts the document back as it
// was, outside the timing.
template <class Command, class Back>
void EachCommandTakenBack(benchmark::State &state, const Command &command, const Back &back)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    for (auto _ : state) {
        command(*form);
        state.PauseTiming();
        back(*form);
        state.ResumeTiming();
    }
    delete form;
}

TViewMenu &ViewMenu(TMainForm &form)
{
    return *form.findChild<TViewMenu *>();
}

void SelectNone(TMainForm &form)
{
    form.SelectOnly(-1);
    form.PaintBox1Paint();
}

// Ctrl+A, from nothing selected.
void BM_SelectAll(benchmark::State &state)
{
    EachCommandTakenBack(state, [](TMainForm &form) { ViewMenu(form).Allesauswaehlen1->trigger(); }, SelectNone);
}

// Ctrl+A and Delete, then its undo, each timed on its own (counters
// delete_ms and undo_ms).
void BM_DeleteAllAndUndo(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    double deleted = 0, undone = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ViewMenu(*form).Allesauswaehlen1->trigger();
        form->DeleteSelectedObjects();
        const auto middle = std::chrono::steady_clock::now();
        form->UndoBtnClick();
        const auto end = std::chrono::steady_clock::now();
        deleted += std::chrono::duration<double, std::milli>(middle - start).count();
        undone += std::chrono::duration<double, std::milli>(end - middle).count();
        state.PauseTiming();
        SelectNone(*form);
        state.ResumeTiming();
    }
    state.counters["delete_ms"] = deleted / double(state.iterations());
    state.counters["undo_ms"] = undone / double(state.iterations());
    delete form;
}

// "Ganzes Diagramm zeigen" (Ctrl+0), from the view at the sheet's corner.
void BM_FitWholeDiagram(benchmark::State &state)
{
    EachCommandTakenBack(
        state, [](TMainForm &form) { ViewMenu(form).GanzesDiagrammzeigen1->trigger(); },
        [](TMainForm &form) {
            form.ZoomEd->SetValue(100);
            form.HorzScrollbar->setValue(0);
            form.VertScrollbar->setValue(0);
        });
}

// Tab: the next box in reading order becomes current, selected alone.
void BM_Tab(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    form->Panel3->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(form->Panel3, &press);
    }
    delete form;
}

// "Verbinden..." (Ctrl+K) with one box selected, until the dialog shows its
// list; closed outside the timing.
void BM_ConnectDialogOpen(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    static_cast<TIdee *>(form->ideen.At(0))->selected = 1;
    auto *menu = form->findChild<TConnectMenu *>();
    for (auto _ : state) {
        menu->Verbinden1Click();
        QApplication::processEvents();
        state.PauseTiming();
        menu->Dialog()->reject();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    delete form;
}

// "Verbinden..." open, its filter "Idee"; the timing is of the filter
// becoming `typed`.
void TypeIntoConnectFilter(benchmark::State &state, const QString &typed)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    static_cast<TIdee *>(form->ideen.At(0))->selected = 1;
    auto *menu = form->findChild<TConnectMenu *>();
    menu->Verbinden1Click();
    QApplication::processEvents();
    QLineEdit *filter = menu->Dialog()->FilterEdit;
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(QStringLiteral("Idee"));
        QApplication::processEvents();
        state.ResumeTiming();
        filter->setText(typed);
        QApplication::processEvents();
    }
    menu->Dialog()->reject();
    delete form;
}

// One character more in the dialog's filter: "Idee" to "Idee 9".
void BM_ConnectFilterCharacter(benchmark::State &state)
{
    TypeIntoConnectFilter(state, QStringLiteral("Idee 9"));
}

// One character more that leaves every row in the list: "Idee" to "Idee ".
void BM_ConnectFilterCharacterNotNarrowing(benchmark::State &state)
{
    TypeIntoConnectFilter(state, QStringLiteral("Idee "));
}

// Alt+Right, then Alt+Left: the current box moves to its neighbour and back.
void BM_AltArrow(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    form->Panel3->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(form->Panel3, &tab);
    int step = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, step++ % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
        QApplication::sendEvent(form->Panel3, &press);
    }
    delete form;
}

void BM_Save(benchmark::State &state)
{
    QTemporaryDir dir;
    TMainForm *form = FullHdDocument(int(state.range(0)));
    form->afilename = dir.filePath("large.odx");
    for (auto _ : state)
        if (!form->SaveTheFile())
            state.SkipWithError("save failed");
    delete form;
}

// "Idee 1": a box in ten, and more, matches ("Idee 1", "Idee 10" ...).
void BM_FindNextMatch(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    FindNextEachIteration(state, *form, QStringLiteral("Idee 1"));
    delete form;
}

// "Alle markieren" for "Idee 1": 111,111 matches at 1,000,000 boxes.
void BM_MarkAllMatches(benchmark::State &state)
{
    TMainForm *form = FullHdDocument(int(state.range(0)));
    MarkAllEachIteration(state, *form, QStringLiteral("Idee 1"));
    delete form;
}

} // namespace

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_TypeCharacter) SIZES;
BENCHMARK(BM_DragStep)->Args({10000, 1})->Args({100000, 1})->Args({1000000, 1})->Args({10000, 1000})->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTypedCharacter) SIZES->Iterations(3);
BENCHMARK(BM_PressOnBox) SIZES;
BENCHMARK(BM_PressOnEmptySheet) SIZES;
BENCHMARK(BM_BandRelease) SIZES;
BENCHMARK(BM_UndoRedoCharacter) SIZES;
BENCHMARK(BM_WheelRepaint)->Args({10000, 100})->Args({100000, 100})->Args({10000, 10})->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject) SIZES->Iterations(3);
BENCHMARK(BM_TypeThousandCharacters) SIZES->Iterations(1);
BENCHMARK(BM_DeleteSelected)->Args({100000, 0})->Args({100000, 9})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectAll) SIZES;
BENCHMARK(BM_DeleteAllAndUndo) SIZES->Iterations(2);
BENCHMARK(BM_FitWholeDiagram) SIZES;
BENCHMARK(BM_Tab) SIZES;
BENCHMARK(BM_ConnectDialogOpen) SIZES;
BENCHMARK(BM_ConnectFilterCharacter) SIZES;
BENCHMARK(BM_ConnectFilterCharacterNotNarrowing) SIZES;
BENCHMARK(BM_AltArrow) SIZES;
BENCHMARK(BM_Save) SIZES->Iterations(3);
// Beyond a second: under the busy pointer (from 150,000 boxes on).
BENCHMARK(BM_Save)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FindNextMatch) SIZES;
BENCHMARK(BM_MarkAllMatches) SIZES;
BENCHMARK(BM_ImportLines)->Args({10000, 100000})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
