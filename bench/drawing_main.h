#pragma once

// The main of the benchmark programs that draw and so need a GUI application object.

#include <benchmark/benchmark.h>

#include <QtGlobal>

namespace bench {

// The main of a benchmark that draws: the GUI application App (QGuiApplication, QApplication)
// on the offscreen platform unless QT_QPA_PLATFORM names another, then every benchmark.
template <typename App> int runDrawingBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace bench
