/*
 * Starts the benchmark program: it defaults Qt to the offscreen platform, creates the
 * QApplication, then runs either one start-up for a parent process or the Google Benchmark suite.
 */
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstring>

#include "start_up_bench.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], vrn::bench::kStartOnceFlag) == 0)
        return vrn::bench::StartOnce();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
