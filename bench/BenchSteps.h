#pragma once

#include "MainUnit.h"
#include "TFindDialog.h"
#include "TFindMenu.h"

#include <QLineEdit>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <unistd.h>

// Steps the window benchmarks share.

// The process's resident memory, Qt and the fonts included.
inline double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

// A text file of `lines` lines "Zeile <n>" with CR LF.
inline void WriteLines(const QString &path, std::int64_t lines)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (std::int64_t i = 0; i < lines; ++i)
        out << "Zeile " << i << "\r\n";
}

// The find window's text set to `text`.
inline TFindMenu *FindText(TMainForm &form, const QString &text)
{
    auto *find = form.findChild<TFindMenu *>();
    find->Dialog()->FindEdit->setText(text);
    return find;
}

// "Weitersuchen" for `text` once an iteration.
inline void FindNextEachIteration(benchmark::State &state, TMainForm &form, const QString &text)
{
    TFindMenu *find = FindText(form, text);
    for (auto _ : state)
        find->FindNext();
}

// "Alle markieren" for `text` once an iteration.
inline void MarkAllEachIteration(benchmark::State &state, TMainForm &form, const QString &text)
{
    TFindMenu *find = FindText(form, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(find->MarkAll());
}

// One typed character per iteration into box `box`, the history kept
// from growing without end (outside the timing).
inline void TypeEachIteration(benchmark::State &state, TMainForm &form, int box)
{
    form.EditIdee(box);
    for (auto _ : state) {
        form.Panel3KeyPress(u"x");
        state.PauseTiming();
        if (form.undos.Count() > 200) {
            for (int i = 0; i < 190; ++i)
                form.UndoBtnClick();
            form.CreateUndo();
            form.EditIdee(box); // undo ends the editing
        }
        state.ResumeTiming();
    }
}

// Undo, then redo, of one typed character in box `box` per iteration,
// each timed on its own (counters undo_ms and redo_ms).
inline void UndoRedoEachIteration(benchmark::State &state, TMainForm &form, int box)
{
    auto seconds = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    form.EditIdee(box);
    form.Panel3KeyPress(u"x");
    form.Panel3KeyPress(u"y");
    form.UndoBtnClick(); // the first undo also stores the present document
    form.ReDoBtnClick();
    double undo = 0, redo = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        form.UndoBtnClick();
        undo += seconds(start);
        start = std::chrono::steady_clock::now();
        form.ReDoBtnClick();
        redo += seconds(start);
    }
    state.counters["undo_ms"] = undo * 1e3 / double(state.iterations());
    state.counters["redo_ms"] = redo * 1e3 / double(state.iterations());
}
