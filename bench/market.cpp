/*
 * Supplies the benchmarks' shared fixtures: a generated market database that is built once per
 * data folder and cached in a static, a fixed set of sample stock codes, and hand-written SQLite
 * reads that act as the baseline. CompareWithBare runs prepare, our work and the bare read in turn
 * in each iteration. Only our work counts as manual time, and ratio, bare-time and peak-memory
 * counters are added at the end.
 */
#include "market.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "dbbuild/db_build.h"
#include "platform/sys/program_folder.h"

namespace vrn::bench {

namespace {
// The folder name carries both shape numbers, so changing either one builds a new database instead
// of reusing the old one.
constexpr int kCompanies = 5000;
constexpr int kDates = 40;
constexpr int kSamples = 20;
} // namespace

const std::string& MarketFolder()
{
    // Runs at most once per process; the file's existence is the only check, so a present file is
    // reused whatever it holds.
    static const std::string folder = [] {
        const std::string dir = std::string(VRN_BENCH_DATA_DIR) + "/market-" + std::to_string(kCompanies)
            + "x" + std::to_string(kDates) + "/";
        const std::string db = dir + "vrndb.db3";
        if (!vrn::platform::FileExists(db)) {
            std::fprintf(stderr, "building %s ...\n", db.c_str());
            std::filesystem::create_directories(dir);
            vrn::dbbuild::BenchmarkSpec shape;
            shape.companies = kCompanies;
            shape.dates = kDates;
            shape.seed = 1;
            vrn::dbbuild::CreateBenchmarkDatabase(db, shape);
        }
        return dir;
    }();
    return folder;
}

const std::vector<std::string>& SampleCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kSamples; ++i)
            out.push_back(vrn::dbbuild::BenchmarkCompanyCode(
                i * (kCompanies / kSamples) + kCompanies / (2 * kSamples)));
        return out;
    }();
    return codes;
}

void BareStatements(const std::string& dbPath, const std::string& code)
{
    for (const char* table : {"balancesheet", "income", "cashflow"}) {
        sqlite3* db = nullptr;
        // Opening and closing per table puts the connection cost into the baseline three times per
        // company.
        sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const std::string sql = std::string("SELECT * FROM ") + table
            + " WHERE \"股票代码\" = ?1 ORDER BY CAST(\"日期\" AS INTEGER) DESC";
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // The text is not copied; code outlives the statement, which is finalized within this loop
        // pass.
        sqlite3_bind_text(stmt, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }
}

void BareCompanyList(const std::string& dbPath, const char* group)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string sql;
    for (const char* table : {"balancesheet", "income", "cashflow"}) {
        if (!sql.empty())
            sql += " UNION ";
        // Each table gives its distinct code/name pairs, and UNION then removes pairs found in
        // more than one table.
        sql += std::string("SELECT \"股票代码\", \"股票名称\" FROM ") + table
            + (group ? " WHERE \"分组\" = ?1" : "") + " GROUP BY \"股票代码\", \"股票名称\"";
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (group)
        sqlite3_bind_text(stmt, 1, group, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

void CompareWithBare(benchmark::State& state, const std::function<void()>& prepare,
    const std::function<void()>& ours, const std::function<void()>& bare)
{
    using Clock = std::chrono::steady_clock;
    double oursTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        if (prepare)
            prepare();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        bare();
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        oursTotal += o;
        bareTotal += std::chrono::duration<double>(t2 - t1).count();
        // Only our time becomes the iteration time; the bare time goes only into the counters.
        state.SetIterationTime(o);
    }
    // A ratio of summed times: 30 ms of ours against 10 ms bare over the run gives 3.
    state.counters["ratio_vs_sqlite"] = oursTotal / bareTotal;
    state.counters["bare_ms"] = 1000.0 * bareTotal / static_cast<double>(state.iterations());
    state.counters["rss_mb"] = PeakRssMb();
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace vrn::bench
