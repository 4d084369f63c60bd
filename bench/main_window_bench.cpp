// The main window's company list and a company choice on the full-market database, against
// the fastest bare SQLite work for the same rows.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "market.h"
#include "platform/sys/program_folder.h"
#include "workbench/main_window/main_window.h"

namespace {

Tfrm_main& Window()
{
    static Tfrm_main* window = [] {
        const std::string& folder = vrn::bench::MarketFolder();
        vrn::platform::SetExecutablePathForTesting(folder + "vrn_main");
        // A lock folder of its own, so that a workbench running on this machine does not
        // keep the benchmark out.
        static QTemporaryDir lockFolder;
        qputenv("XDG_RUNTIME_DIR", lockFolder.path().toUtf8());
        return new Tfrm_main;
    }();
    return *window;
}

void LoadCompanyList(benchmark::State& state)
{
    Tfrm_main& w = Window();
    const std::string db = vrn::bench::MarketFolder() + "vrndb.db3";
    const int group = static_cast<int>(state.range(0));
    w.vrn_stockgroup->SetItemIndex(group);
    const std::string groupText = w.vrn_stockgroup->Text().toStdString();
    vrn::bench::CompareWithBare(
        state, {}, [&] { w.LoadCompanyList(); },
        [&] { vrn::bench::BareCompanyList(db, group == 0 ? nullptr : groupText.c_str()); });
    state.counters["companies"] = w.sg_stock->RowCount();
}

void CompanyChoice(benchmark::State& state)
{
    Tfrm_main& w = Window();
    const std::string db = vrn::bench::MarketFolder() + "vrndb.db3";
    w.vrn_stockgroup->SetItemIndex(0);
    w.LoadCompanyList();
    // Three charted line items, one per statement.
    w.sg_balancesheet->SetCells(1, 1, QStringLiteral("+"));
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    w.sg_cashflow->SetCells(1, 2, QStringLiteral("+"));
    const int rows = w.sg_stock->RowCount();
    int i = 0;
    std::string code;
    vrn::bench::CompareWithBare(
        state,
        [&] {
            const int row = (i++ * 997) % rows;
            w.sg_stock->SetRow(row);
            code = w.sg_stock->Cells(1, row).toStdString();
        },
        [&] {
            // The chart hands its series to Qt Charts on the next event-loop turn; that is
            // part of a company choice too, and it also lets deferred deletions run.
            w.sg_stockClick();
            QCoreApplication::processEvents();
        },
        [&] { vrn::bench::BareStatements(db, code); });
    state.counters["series"] = w.Chart1->SeriesCount();
}

} // namespace

BENCHMARK(LoadCompanyList)->ArgName("group")->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CompanyChoice)->UseManualTime()->Unit(benchmark::kMillisecond);
