// Loading one company's three statements, against the bare SQLite work for the same rows.
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

#include "market.h"
#include "platform/db/sqlite_database.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"

using namespace vrn::statements;
using Clock = std::chrono::steady_clock;

namespace {

void LoadCompanyStatements(benchmark::State& state)
{
    const bool wan = state.range(0) != 0;
    const std::string& folder = vrn::bench::MarketFolder();
    const std::string db = folder + "vrndb.db3";
    const auto& codes = vrn::bench::SampleCodes();
    vrn::platform::TStringGrid grids[3];
    for (StatementKind k : kAllKinds)
        LayoutStatementGrid(k, grids[static_cast<int>(k)]);
    QPushButton button;
    const QString all = QStringLiteral("全部");
    const QString unit = wan ? QStringLiteral("万元") : QStringLiteral("元");

    double ours = 0;
    double bare = 0;
    size_t i = 0;
    for (auto _ : state) {
        const std::string& code = codes[i++ % codes.size()];
        const auto t0 = Clock::now();
        for (StatementKind k : kAllKinds)
            LoadStatement(k, folder, code, all, grids[static_cast<int>(k)], unit, button);
        const auto t1 = Clock::now();
        vrn::bench::BareStatements(db, code);
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    state.counters["ratio_vs_sqlite"] = ours / bare;
    state.counters["bare_ms"] = 1000.0 * bare / static_cast<double>(state.iterations());
    state.counters["rss_mb"] = vrn::bench::PeakRssMb();
}

} // namespace

BENCHMARK(LoadCompanyStatements)
    ->ArgName("wan")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
