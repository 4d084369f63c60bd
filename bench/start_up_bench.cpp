// The workbench's start: its main window created and shown on the full-market database, against
// the floor of an empty maximised window and the bare company-list query in the same process.
#include "start_up_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "market.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "workbench/main_window/main_window.h"

namespace vrn::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Runs the event loop until the window is exposed, and so painted once.
void WaitUntilShown(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000)
            throw std::runtime_error("the window was not shown within 10 s");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// One start of each, the floor first, so that the window system's own first costs fall on
// the floor. The windows stay until the next start or the end of the run.
class Starts {
public:
    Starts()
        : runtimeFolder_(qgetenv("XDG_RUNTIME_DIR"))
    {
        const std::string& folder = MarketFolder();
        db_ = folder + "vrndb.db3";
        vrn::platform::SetExecutablePathForTesting(folder + "vrn_main");
        vrn::platform::SetCommandLineForTesting(
            [](int i) { return i == 1 ? std::string("+++") : std::string(); });
    }
    ~Starts()
    {
        main_.reset();
        empty_.reset();
        vrn::platform::SetCommandLineForTesting({});
        qputenv("XDG_RUNTIME_DIR", runtimeFolder_);
    }

    // Seconds of the floor and of the workbench's main window.
    std::pair<double, double> Run()
    {
        main_.reset();
        empty_.reset();
        // Each start takes the single-instance lock in a folder of its own.
        lockFolder_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", lockFolder_->path().toUtf8());

        const auto t0 = Clock::now();
        empty_ = std::make_unique<QWidget>();
        empty_->showMaximized();
        WaitUntilShown(*empty_);
        BareCompanyList(db_, nullptr);
        const auto t1 = Clock::now();
        main_ = std::make_unique<Tfrm_main>();
        main_->show();
        WaitUntilShown(*main_);
        const auto t2 = Clock::now();
        return {Seconds(t0, t1), Seconds(t1, t2)};
    }

private:
    QByteArray runtimeFolder_;
    std::string db_;
    std::unique_ptr<QTemporaryDir> lockFolder_;
    std::unique_ptr<QWidget> empty_;
    std::unique_ptr<Tfrm_main> main_;
};

void Report(benchmark::State& state, double floorTotal, double oursTotal)
{
    state.counters["ratio_vs_floor"] = oursTotal / floorTotal;
    state.counters["floor_ms"] = 1000.0 * floorTotal / static_cast<double>(state.iterations());
}

// Starts after the first in one process: what the window itself costs.
void StartUp(benchmark::State& state)
{
    Starts starts;
    starts.Run();
    double floorTotal = 0;
    double oursTotal = 0;
    for (auto _ : state) {
        const auto [f, o] = starts.Run();
        floorTotal += f;
        oursTotal += o;
        state.SetIterationTime(o);
    }
    Report(state, floorTotal, oursTotal);
    state.counters["rss_mb"] = PeakRssMb();
}

// The first start of a fresh process, as the user meets it: every iteration runs this
// program once more with kStartOnceFlag.
void FirstStartUp(benchmark::State& state)
{
    MarketFolder(); // built here, not in the first child
    const QString program = QCoreApplication::applicationFilePath();
    double floorTotal = 0;
    double oursTotal = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(program, {QString::fromLatin1(kStartOnceFlag)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the start in a fresh process failed");
            return;
        }
        double f = 0;
        double o = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &f, &o) != 2) {
            state.SkipWithError("the start in a fresh process reported nothing");
            return;
        }
        floorTotal += f;
        oursTotal += o;
        state.SetIterationTime(o);
    }
    Report(state, floorTotal, oursTotal);
}

} // namespace

int StartOnce()
{
    double f = 0;
    double o = 0;
    {
        Starts starts;
        std::tie(f, o) = starts.Run();
    }
    std::printf("%.6f %.6f\n", f, o);
    return 0;
}

} // namespace vrn::bench

BENCHMARK(vrn::bench::StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrn::bench::FirstStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
