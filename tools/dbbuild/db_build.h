// The database builder: StatementInserter, demo and benchmark data, and its command line.
#pragma once

#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_tables.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

// Makes statement database files: a small demo data set and deterministic full-market data
// for benchmarks, in files made with the statement schema.
namespace vrn::dbbuild {

// A build that could not be done (target exists, bad request, I/O or database failure).
using EDbBuildError = vrn::statements::EDatabaseFileError;

// The schema lives with the statement tables; the builder makes its files with it.
using vrn::statements::CodeDateIndexName;
using vrn::statements::CompanyIndexName;
using vrn::statements::CreateIndexes;
using vrn::statements::CreateSchema;
using vrn::statements::CreateTables;
using vrn::statements::CreateTableSql;
using vrn::statements::InsertSql;
using vrn::statements::ReportTypeOfMonth;

// --- Row insertion ------------------------------------------------------------------------

// A prepared INSERT naming all columns of one table, reused for every row.
class StatementInserter {
public:
    StatementInserter(vrn::platform::TSQLiteDatabase& db, vrn::statements::StatementKind kind);
    ~StatementInserter();
    StatementInserter(const StatementInserter&) = delete;
    StatementInserter& operator=(const StatementInserter&) = delete;

    // keys in KeyColumns() order (5), values in ValueColumns(kind) order.
    void Insert(std::span<const std::string_view> keys, std::span<const vrn::platform::SqlValue> values);

private:
    vrn::platform::TSQLiteDatabase& db_;
    vrn::statements::StatementKind kind_;
    sqlite3_stmt* stmt_ = nullptr;
};

// --- Demo data ----------------------------------------------------------------------------

struct DemoCompany {
    std::string_view code;
    std::string_view name;
    std::string_view group; // "" or "分组1".."分组9"
    int firstYear; // its first report is the 一季报 of this year
    int lastYear; // ... and its newest one is of this year,
    int lastQuarter; // ... quarter 1..4
};

// The fictional companies of the demo data, in the order they are written.
std::span<const DemoCompany> DemoCompanies();

// One demo company also has a typed balance sheet of another month: its only row whose
// 会计期 is a two-digit month. It is in `balancesheet` only.
inline constexpr std::string_view kDemoTypedCode = "600581";
inline constexpr std::string_view kDemoTypedDate = "20231031";
inline constexpr std::string_view kDemoTypedPeriod = "10";

// Writes the demo statements into the (empty) tables, in one transaction.
void WriteDemoData(vrn::platform::TSQLiteDatabase& db);

// --- Benchmark data -----------------------------------------------------------------------

struct BenchmarkSpec {
    int companies = 5000;
    int dates = 40; // most recent quarter ends, newest kBenchmarkLatestDate
    std::uint64_t seed = 1;
};

inline constexpr int kMaxBenchmarkCompanies = 10000;
inline constexpr int kMaxBenchmarkDates = 400;
inline constexpr std::string_view kBenchmarkLatestDate = "20241231";

// Stock code, name and group of benchmark company 0..kMaxBenchmarkCompanies-1. Codes are
// unique six-digit texts; groups cycle through "", "分组1".."分组9" (index % 10).
std::string BenchmarkCompanyCode(int index);
std::string BenchmarkCompanyName(int index);
std::string BenchmarkCompanyGroup(int index);
// The `count` most recent quarter-end dates (YYYYMMDD), newest first.
std::vector<std::string> BenchmarkDates(int count);

// Throws EDbBuildError unless 1 <= companies <= kMaxBenchmarkCompanies and
// 1 <= dates <= kMaxBenchmarkDates.
void CheckBenchmarkSpec(const BenchmarkSpec& shape);

// Writes every company's statements for every date into all three tables, in one
// transaction. The content depends only on the shape. Throws EDbBuildError on a bad shape.
void WriteBenchmarkData(vrn::platform::TSQLiteDatabase& db, const BenchmarkSpec& shape);

// --- Whole files --------------------------------------------------------------------------

enum class BuildContent { Empty, Demo, Benchmark };

struct BuildRequest {
    BuildContent content = BuildContent::Demo;
    BenchmarkSpec benchmark;
    bool force = false; // replace an existing file
};

// Builds a complete database file at path (UTF-8): written to a temporary file in the same
// folder and renamed at the end, so a failed build leaves no partial file behind. Refuses
// an existing file unless request.force. Throws EDbBuildError.
void BuildDatabase(const std::string& path, const BuildRequest& request);

// Shorthands for fixtures: a new file (which must not exist) with schema and content.
void CreateEmptyDatabase(const std::string& path);
void CreateDemoDatabase(const std::string& path);
void CreateBenchmarkDatabase(const std::string& path, const BenchmarkSpec& shape);

// --- Command line -------------------------------------------------------------------------

// The vrn_dbbuild program: args without the program name. Returns the exit code: 0 done,
// 1 build failed or target exists, 2 bad arguments (usage on err).
int RunDbBuild(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace vrn::dbbuild
