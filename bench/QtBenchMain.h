#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a headless Qt application, for
// benchmarks that need the window.
inline int RunQtBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
