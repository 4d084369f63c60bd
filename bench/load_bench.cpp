// Loading one company's three statements, against the bare SQLite work for the same rows.
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "market.h"
#include "platform/db/sqlite_database.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"

using namespace vrn::statements;

namespace {

void LoadCompanyStatements(benchmark::State& state)
{
    // The benchmark's one argument picks the unit label handed to the loader: 0 gives 元 and any
    // other value gives 万元.
    const bool wan = state.range(0) != 0;
    const std::string& folder = vrn::bench::MarketFolder();
    const std::string db = folder + "vrndb.db3";
    const auto& codes = vrn::bench::SampleCodes();
    // One grid per statement kind, indexed by the kind's integer value and laid out once, outside
    // the timed loop.
    vrn::platform::TStringGrid grids[3];
    for (StatementKind k : kAllKinds)
        LayoutStatementGrid(k, grids[static_cast<int>(k)]);
    QPushButton button;
    const QString all = QStringLiteral("全部");
    const QString unit = wan ? QStringLiteral("万元") : QStringLiteral("元");

    // The sample index keeps counting across iterations, so the codes cycle through all twenty
    // samples; the code is chosen untimed before each timed load.
    size_t i = 0;
    std::string code;
    vrn::bench::CompareWithBare(
        state, [&] { code = codes[i++ % codes.size()]; },
        [&] {
            for (StatementKind k : kAllKinds)
                LoadStatement(k, folder, code, all, grids[static_cast<int>(k)], unit, button);
        },
        [&] { vrn::bench::BareStatements(db, code); });
}

} // namespace

// With manual time, the reported time is only the loader's, as set by CompareWithBare.
BENCHMARK(LoadCompanyStatements)
    ->ArgName("wan")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
