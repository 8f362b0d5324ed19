#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a headless Qt application, for
// benchmarks that need the window. With `onDisplay` they run on the display
// the environment names (an X server), to measure what talking to it costs.
inline int RunQtBenchmarks(int argc, char **argv, bool onDisplay = false)
{
    if (!onDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
