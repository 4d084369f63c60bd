/*
 * Tests for the database builder. The first group shares one demo database, built once per suite
 * by DemoDatabaseTest. Those tests check the table columns, the indexes, one query plan, and the
 * accounting identities between the stored figures. The second group calls the build functions and
 * RunDbBuild directly, capturing output in string streams. They cover refusal to overwrite, failed
 * builds, argument errors, and benchmark data that depends only on its seed. A final test runs the
 * installed executable through the shell. ContentDigest compares whole databases, including each
 * value's storage class.
 */
#include "dbbuild/db_build.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vrn::dbbuild;
using vrn::platform::ESQLiteException;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TSQLiteTable;
using vrn::statements::kAllKinds;
using vrn::statements::KeyColumns;
using vrn::statements::StatementKind;
using vrn::statements::TableName;
using vrn::statements::ValueColumns;

namespace fs = std::filesystem;

// Every folder of these tests is named after them.
class TempDir : public vrn::test::TempDir {
public:
    TempDir()
        : vrn::test::TempDir("vrn_dbbuild_test")
    {
    }
};

// Table and column names here are mostly not plain identifiers, so every one goes through the
// platform's quoting.
std::string Quote(std::string_view name)
{
    return vrn::platform::QuoteIdent(name);
}

// All rows of all tables in insertion order, with storage classes: equal digests mean
// equal content, not just equal texts.
std::uint64_t ContentDigest(const std::string& path)
{
    TSQLiteDatabase db(path);
    // 64-bit FNV-1a. Each text is hashed byte by byte and then followed by a 0xff step. That step
    // marks where one field ends, so fields "ab","c" and "a","bc" give different digests.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::string_view text) {
        for (const char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const StatementKind kind : kAllKinds) {
        // Appending typeof() of every value column makes the storage class part of the digest. An
        // integer 7 and a text "7" therefore hash differently.
        std::string sql = "SELECT *";
        for (const std::string_view column : ValueColumns(kind))
            sql += ", typeof(" + Quote(column) + ")";
        // Ordering by rowid makes the digest follow insertion order. Two databases with the same
        // rows inserted in another order differ.
        TSQLiteTable table = db.GetTable(sql + " FROM " + Quote(TableName(kind)) + " ORDER BY rowid");
        // Hashing the table name keeps rows that move between tables from giving the same digest.
        mix(TableName(kind));
        for (; !table.Eof(); table.Next()) {
            for (int c = 0; c < table.ColCount(); ++c)
                mix(table.FieldAsString(c));
        }
    }
    return h;
}

std::int64_t Int(const TSQLiteTable& table, std::string_view column)
{
    const std::string_view text = table.FieldByName(column);
    // NULL and empty cells read as 0, so a missing item adds nothing to the sums below. std::stoll
    // reads only a leading integer, so "1000.0" gives 1000, and non-numeric text throws.
    return text.empty() ? 0 : std::stoll(std::string(text));
}

int RunTool(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    std::ostringstream o, e;
    // Runs the tool's entry point in-process. Its output and error text go to string streams,
    // which are copied out only for the pointers given.
    const int rc = RunDbBuild(args, o, e);
    if (out)
        *out = o.str();
    if (err)
        *err = e.str();
    return rc;
}

class DemoDatabaseTest : public ::testing::Test {
protected:
    // The demo database is built once for the whole suite, and every test only reads it. A test
    // that wrote to path_ would change what later tests see.
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        path_ = dir_->File("vrndb.db3");
        CreateDemoDatabase(path_);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static TSQLiteTable Query(const std::string& sql, std::initializer_list<SqlValue> params = {})
    {
        // Each query opens its own connection to the shared file.
        TSQLiteDatabase db(path_);
        return db.GetTable(sql, params);
    }

    static TempDir* dir_;
    static std::string path_;
};
TempDir* DemoDatabaseTest::dir_ = nullptr;
std::string DemoDatabaseTest::path_;

TEST_F(DemoDatabaseTest, TablesHaveExactlyTheStatementColumnsInOrder)
{
    for (const StatementKind kind : kAllKinds) {
        SCOPED_TRACE(TableName(kind));
        TSQLiteTable info = Query("PRAGMA table_info(" + Quote(TableName(kind)) + ")");
        // The expected layout is the key columns first, then that kind's value columns, in
        // declaration order.
        std::vector<std::string> expected(KeyColumns().begin(), KeyColumns().end());
        expected.insert(expected.end(), ValueColumns(kind).begin(), ValueColumns(kind).end());
        std::vector<std::string> names, types;
        for (; !info.Eof(); info.Next()) {
            names.emplace_back(info.FieldByName("name"));
            types.emplace_back(info.FieldByName("type"));
        }
        EXPECT_EQ(names, expected);
        ASSERT_EQ(types.size(), expected.size());
        for (std::size_t i = 0; i < types.size(); ++i)
            EXPECT_EQ(types[i], i < KeyColumns().size() ? "TEXT" : "") << names[i];
    }
    TSQLiteTable tables = Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::vector<std::string> names;
    for (; !tables.Eof(); tables.Next())
        names.emplace_back(tables.FieldAsString(0));
    // Exactly three tables, listed by name.
    EXPECT_EQ(names, (std::vector<std::string>{"balancesheet", "cashflow", "income"}));
}

TEST_F(DemoDatabaseTest, EveryTableHasItsTwoIndexes)
{
    for (const StatementKind kind : kAllKinds) {
        SCOPED_TRACE(TableName(kind));
        // The expected columns of each index, in index order: code and date for one, and code,
        // name and group for the other.
        const std::pair<std::string, std::vector<std::string>> indexes[] = {
            {CodeDateIndexName(kind), {"股票代码", "日期"}},
            {CompanyIndexName(kind), {"股票代码", "股票名称", "分组"}},
        };
        for (const auto& [name, expected] : indexes) {
            TSQLiteTable info = Query("PRAGMA index_info(" + Quote(name) + ")");
            std::vector<std::string> columns;
            for (; !info.Eof(); info.Next())
                columns.emplace_back(info.FieldByName("name"));
            EXPECT_EQ(columns, expected) << name;
        }
    }
}

TEST_F(DemoDatabaseTest, CompanyListQueryReadsOnlyTheCoveringIndexes)
{
    std::string sql;
    for (const StatementKind kind : kAllKinds) {
        if (!sql.empty())
            sql += " UNION ";
        // One DISTINCT select per table, joined by UNION, all filtered on the group column through
        // parameter ?1.
        sql += "SELECT DISTINCT \"股票代码\", \"股票名称\" FROM " + Quote(TableName(kind))
            + " WHERE \"分组\" = ?1";
    }
    TSQLiteTable plan = Query("EXPLAIN QUERY PLAN " + sql, {std::string("分组1")});
    int reads = 0;
    for (; !plan.Eof(); plan.Next()) {
        const std::string detail(plan.FieldByName("detail"));
        // Plan rows starting with SCAN or SEARCH are table reads. Each must use a covering index
        // whose name starts with idx_, so the table rows are never touched.
        if (detail.rfind("SCAN ", 0) == 0 || detail.rfind("SEARCH ", 0) == 0) {
            ++reads;
            EXPECT_NE(detail.find("USING COVERING INDEX idx_"), std::string::npos) << detail;
        }
    }
    // Exactly one read per table.
    EXPECT_EQ(reads, 3);

    TSQLiteTable companies = Query(sql + " ORDER BY 1", {std::string("分组1")});
    std::vector<std::string> codes;
    for (; !companies.Eof(); companies.Next())
        codes.emplace_back(companies.FieldAsString(0));
    // ORDER BY 1 sorts by code. Both of this group's companies appear once each, though each has
    // rows in all three tables.
    EXPECT_EQ(codes, (std::vector<std::string>{"000815", "600581"}));
}

TEST_F(DemoDatabaseTest, CompaniesGroupsAndReportDatesAreAsListed)
{
    std::set<std::string> groups;
    for (const DemoCompany& c : DemoCompanies()) {
        SCOPED_TRACE(std::string(c.name));
        groups.insert(std::string(c.group));
        EXPECT_EQ(c.code.size(), 6u);
        EXPECT_GE(c.lastYear - c.firstYear + 1, 3);
        EXPECT_LE(c.lastYear - c.firstYear + 1, 5);
        // Quarter count from the first year's Q1 to the last report. For example, 2020 to 2022
        // ending at quarter 2 gives 2*4+2 = 10 rows, from 20200331 to 20220630.
        const int quarters = (c.lastYear - c.firstYear) * 4 + c.lastQuarter;
        for (const StatementKind kind : kAllKinds) {
            // The one row with the odd period is left out, and the rest are sorted by the date
            // read as a number, so they run in calendar order.
            TSQLiteTable rows = Query("SELECT * FROM " + Quote(TableName(kind))
                    + " WHERE \"股票代码\" = ?1 AND \"会计期\" <> ?2 ORDER BY CAST(\"日期\" AS "
                      "INTEGER)",
                {std::string(c.code), std::string(kDemoTypedPeriod)});
            ASSERT_EQ(rows.Count(), quarters) << TableName(kind);
            static const char* const kTypes[] = {"一季报", "半年报", "三季报", "年报"};
            static const char* const kDays[] = {"0331", "0630", "0930", "1231"};
            for (int i = 0; !rows.Eof(); rows.Next(), ++i) {
                // Row i falls in year firstYear + i/4 on quarter end i%4. For example, i = 5 gives
                // firstYear+1 with 0630, a half-year report.
                const std::string date = std::to_string(c.firstYear + i / 4) + kDays[i % 4];
                EXPECT_EQ(rows.FieldByName("日期"), date);
                EXPECT_EQ(rows.FieldByName("会计期"), kTypes[i % 4]);
                EXPECT_EQ(rows.FieldByName("股票名称"), c.name);
                EXPECT_EQ(rows.FieldByName("分组"), c.group);
            }
        }
    }
    // The empty string is a group too: companies without a group.
    EXPECT_EQ(groups, (std::set<std::string>{"", "分组1", "分组2", "分组3"}));
    EXPECT_GE(DemoCompanies().size(), 6u);
    EXPECT_LE(DemoCompanies().size(), 8u);
}

TEST_F(DemoDatabaseTest, OneTypedBalanceSheetHasATwoDigitMonth)
{
    for (const StatementKind kind : kAllKinds) {
        // Selects rows whose period is none of the four quarterly report names.
        TSQLiteTable odd = Query("SELECT \"股票代码\", \"日期\", \"会计期\" FROM " + Quote(TableName(kind))
            + " WHERE \"会计期\" NOT IN ('一季报', '半年报', '三季报', '年报')");
        if (kind != StatementKind::BalanceSheet) {
            EXPECT_EQ(odd.Count(), 0) << TableName(kind);
            continue;
        }
        ASSERT_EQ(odd.Count(), 1);
        EXPECT_EQ(odd.FieldAsString(0), kDemoTypedCode);
        EXPECT_EQ(odd.FieldAsString(1), kDemoTypedDate);
        EXPECT_EQ(odd.FieldAsString(2), kDemoTypedPeriod);
        // The period of that row is the month text "10", as ReportTypeOfMonth gives for a month
        // without a name.
        EXPECT_EQ(kDemoTypedPeriod, "10");
    }
}

TEST_F(DemoDatabaseTest, BalanceSheetsBalance)
{
    TSQLiteTable rows = Query("SELECT * FROM balancesheet");
    // More than 50 rows, so the identities below are checked on a fair amount of data.
    ASSERT_GT(rows.Count(), 50);
    for (; !rows.Eof(); rows.Next()) {
        SCOPED_TRACE(std::string(rows.FieldByName("股票代码")) + " " + std::string(rows.FieldByName("日期")));
        const std::int64_t assets = Int(rows, "资产合计");
        EXPECT_GT(assets, 0);
        // Total assets equal current plus non-current assets, and also liabilities plus owners'
        // equity.
        EXPECT_EQ(Int(rows, "流动资产合计") + Int(rows, "非流动资产合计"), assets);
        EXPECT_EQ(Int(rows, "负债合计") + Int(rows, "所有者权益（或股东权益）合计"), assets);
        EXPECT_EQ(Int(rows, "负债和所有者权益（或股东权益）总计"), assets);
        EXPECT_EQ(Int(rows, "流动负债合计") + Int(rows, "非流动负债合计"), Int(rows, "负债合计"));
        EXPECT_EQ(Int(rows, "归属于母公司股东权益合计") + Int(rows, "少数股东权益"),
            Int(rows, "所有者权益（或股东权益）合计"));
        // Treasury stock is subtracted. All other equity items add up to the parent company's
        // share of equity.
        EXPECT_EQ(Int(rows, "实收资本（或股本）") + Int(rows, "资本公积") - Int(rows, "减：库存股")
                + Int(rows, "其他综合收益") + Int(rows, "专项储备") + Int(rows, "盈余公积")
                + Int(rows, "未分配利润"),
            Int(rows, "归属于母公司股东权益合计"));
        EXPECT_EQ(Int(rows, "应收票据") + Int(rows, "应收账款"), Int(rows, "应收票据及应收账款"));
        EXPECT_EQ(Int(rows, "应付票据") + Int(rows, "应付账款"), Int(rows, "应付票据及应付账款"));
        // Industry-specific items stay empty.
        EXPECT_TRUE(rows.FieldIsNull(rows.FieldIndex("应收保费")));
        EXPECT_TRUE(rows.FieldIsNull(rows.FieldIndex("吸收存款及同业存放")));
    }
}

TEST_F(DemoDatabaseTest, CurrentAssetsAreTheSumOfTheirItems)
{
    // The ten items whose sum must equal total current assets in every row.
    const char* const items[] = {"货币资金", "交易性金融资产", "应收票据及应收账款", "应收款项融资",
        "预付款项", "其他应收款（合计）", "存货", "合同资产", "一年内到期的非流动资产", "其他流动资产"};
    TSQLiteTable rows = Query("SELECT * FROM balancesheet");
    for (; !rows.Eof(); rows.Next()) {
        std::int64_t sum = 0;
        for (const char* item : items)
            sum += Int(rows, item);
        EXPECT_EQ(sum, Int(rows, "流动资产合计")) << rows.FieldByName("日期");
    }
}

TEST_F(DemoDatabaseTest, IncomeStatementsAddUpAndAccumulateOverTheYear)
{
    // Sorted by code and then by the date read as a number, so one company's reports run in
    // calendar order.
    TSQLiteTable rows = Query("SELECT * FROM income ORDER BY \"股票代码\", CAST(\"日期\" AS INTEGER)");
    std::string previousCode, previousYear;
    std::int64_t previousRevenue = 0;
    for (; !rows.Eof(); rows.Next()) {
        const std::string code(rows.FieldByName("股票代码"));
        const std::string date(rows.FieldByName("日期"));
        SCOPED_TRACE(code + " " + date);
        // Total costs are the sum of the six cost items. Operating profit is revenue minus costs
        // plus the other gains and losses. Each later profit line follows from the one before it.
        EXPECT_EQ(Int(rows, "营业成本") + Int(rows, "营业税金及附加") + Int(rows, "销售费用")
                + Int(rows, "管理费用") + Int(rows, "研发费用") + Int(rows, "财务费用"),
            Int(rows, "二、营业总成本"));
        EXPECT_EQ(Int(rows, "一、营业总收入") - Int(rows, "二、营业总成本") + Int(rows, "加：其他收益")
                + Int(rows, "投资收益") + Int(rows, "公允价值变动收益") + Int(rows, "信用减值损失")
                + Int(rows, "资产减值损失") + Int(rows, "资产处置收益"),
            Int(rows, "三、营业利润"));
        EXPECT_EQ(Int(rows, "三、营业利润") + Int(rows, "加：营业外收入") - Int(rows, "减：营业外支出"),
            Int(rows, "四、利润总额"));
        EXPECT_EQ(Int(rows, "四、利润总额") - Int(rows, "减：所得税费用"), Int(rows, "五、净利润"));
        EXPECT_EQ(
            Int(rows, "归属于母公司所有者的净利润") + Int(rows, "少数股东损益"), Int(rows, "五、净利润"));
        EXPECT_EQ(Int(rows, "五、净利润") + Int(rows, "七、其他综合收益"), Int(rows, "八、综合收益总额"));
        EXPECT_EQ(Int(rows, "归属于母公司所有者的综合收益总额") + Int(rows, "归属于少数股东的综合收益总额"),
            Int(rows, "八、综合收益总额"));
        EXPECT_GT(Int(rows, "营业收入"), 0);
        EXPECT_GT(Int(rows, "营业成本"), 0);
        const std::string year = date.substr(0, 4);
        // Only within one company and one calendar year: reports there are cumulative, so revenue
        // must rise strictly. For example, Q1 at 100 must be followed by a half-year above 100. A
        // new code or year starts the comparison over.
        if (code == previousCode && year == previousYear) {
            EXPECT_GT(Int(rows, "营业收入"), previousRevenue) << "quarterly reports are cumulative";
        }
        previousCode = code;
        previousYear = year;
        previousRevenue = Int(rows, "营业收入");
    }
}

TEST_F(DemoDatabaseTest, CashFlowsAddUpAndCarryTheBalanceForward)
{
    TSQLiteTable rows = Query("SELECT * FROM cashflow ORDER BY \"股票代码\", CAST(\"日期\" AS INTEGER)");
    std::string previousCode;
    std::int64_t previousClosing = 0;
    std::int64_t yearOpening = 0;
    for (; !rows.Eof(); rows.Next()) {
        const std::string code(rows.FieldByName("股票代码"));
        const std::string date(rows.FieldByName("日期"));
        SCOPED_TRACE(code + " " + date);
        const std::int64_t operating = Int(rows, "经营活动产生的现金流量净额");
        const std::int64_t investing = Int(rows, "投资活动产生的现金流量净额");
        const std::int64_t financing = Int(rows, "筹资活动产生的现金流量净额");
        EXPECT_EQ(Int(rows, "经营活动现金流入小计") - Int(rows, "经营活动现金流出小计"), operating);
        EXPECT_EQ(Int(rows, "投资活动现金流入小计") - Int(rows, "投资活动现金流出小计"), investing);
        EXPECT_EQ(Int(rows, "筹资活动现金流入小计") - Int(rows, "筹资活动现金流出小计"), financing);
        const std::int64_t increase = Int(rows, "五、现金及现金等价物净增加额");
        // The net increase in cash is the sum of the three activity nets plus the exchange-rate
        // effect.
        EXPECT_EQ(
            operating + investing + financing + Int(rows, "四、汇率变动对现金及现金等价物的影响"), increase);
        const std::int64_t opening = Int(rows, "加：期初现金及现金等价物余额");
        EXPECT_EQ(opening + increase, Int(rows, "六、期末现金及现金等价物余额"));
        EXPECT_GT(Int(rows, "六、期末现金及现金等价物余额"), 0);
        // A company's first row is not checked, since it has no earlier row of its own.
        if (code == previousCode) {
            // A Q1 report opens with the closing cash of the row just before it, which is the
            // prior year's annual report. Every later quarter opens with that same Q1 opening
            // balance, because the figures run from the start of the year. This relies on each
            // company's rows beginning with a 0331 report, as the dates test shows.
            if (date.substr(4) == "0331") {
                EXPECT_EQ(opening, previousClosing) << "a year opens with the last year's closing cash";
            } else {
                EXPECT_EQ(opening, yearOpening) << "the opening balance is the year's";
            }
        }
        // Updated after the check, so the Q1 row itself is compared with the previous closing
        // balance, not with itself.
        if (date.substr(4) == "0331")
            yearOpening = opening;
        previousCode = code;
        previousClosing = Int(rows, "六、期末现金及现金等价物余额");
    }
}

TEST_F(DemoDatabaseTest, AmountsAreIntegersAndEarningsPerShareDoubles)
{
    struct Case {
        const char* table;
        const char* column;
        const char* type;
    };
    const Case cases[] = {
        {"balancesheet", "资产合计", "integer"},
        {"balancesheet", "货币资金", "integer"},
        {"income", "营业收入", "integer"},
        {"income", "基本每股收益", "real"},
        {"income", "稀释每股收益", "real"},
        {"income", "已赚保费", "null"},
        {"cashflow", "经营活动产生的现金流量净额", "integer"},
        {"cashflow", "支付保单红利的现金", "null"},
    };
    for (const Case& c : cases) {
        // A single DISTINCT typeof means every row of the column has the same storage class:
        // integer, real, or null throughout.
        TSQLiteTable types = Query("SELECT DISTINCT typeof(" + Quote(c.column) + ") FROM " + Quote(c.table));
        ASSERT_EQ(types.Count(), 1) << c.column;
        EXPECT_EQ(types.FieldAsString(0), c.type) << c.column;
    }
}

TEST(DbBuildTest, ValueColumnsKeepTheTypeOfTheBoundValue)
{
    TempDir dir;
    const std::string path = dir.File("vrndb.db3");
    CreateEmptyDatabase(path);
    TSQLiteDatabase db(path);
    // The bound values are an int64, a double and std::monostate, which must arrive as integer,
    // real and NULL.
    db.ExecSQL("INSERT INTO income (\"股票代码\", \"日期\", \"营业收入\", \"基本每股收益\", \"五、净利润\") "
               "VALUES (?1, ?2, ?3, ?4, ?5)",
        {std::string("000001"), std::string("20231231"), std::int64_t{7}, 1e3, std::monostate{}});
    const TSQLiteTable row
        = db.GetTable("SELECT \"营业收入\", typeof(\"营业收入\"), \"基本每股收益\", "
                      "typeof(\"基本每股收益\"), typeof(\"五、净利润\"), typeof(\"日期\") FROM income");
    ASSERT_EQ(row.Count(), 1);
    EXPECT_EQ(row.FieldAsString(0), "7");
    EXPECT_EQ(row.FieldAsString(1), "integer");
    // A real is read back as "1000.0", which keeps it apart from the integer text "7".
    EXPECT_EQ(row.FieldAsString(2), "1000.0");
    EXPECT_EQ(row.FieldAsString(3), "real");
    EXPECT_EQ(row.FieldAsString(4), "null");
    EXPECT_EQ(row.FieldAsString(5), "text");
    // Every table of an empty database has the full column set: key columns plus that kind's value
    // columns.
    for (const StatementKind kind : kAllKinds)
        EXPECT_EQ(db.GetTable("SELECT * FROM " + Quote(TableName(kind))).ColCount(),
            static_cast<int>(KeyColumns().size() + ValueColumns(kind).size()));
}

TEST(DbBuildTest, RefusesToReplaceAnExistingFileUnlessForced)
{
    TempDir dir;
    const std::string path = dir.File("vrndb.db3");
    vrn::test::WriteAll(path, "keep me");
    // The library call must throw. FAIL() runs only if it returned normally.
    try {
        CreateDemoDatabase(path);
        FAIL() << "replaced an existing file";
    } catch (const EDbBuildError& e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    std::string err;
    // Through the tool the same refusal exits with 1 and reports on the error stream.
    EXPECT_EQ(RunTool({"--demo", path}, nullptr, &err), 1);
    EXPECT_NE(err.find("already exists"), std::string::npos) << err;
    EXPECT_EQ(vrn::test::ReadAll(path), "keep me");
    // The failed attempt leaves only the original file in the folder.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"vrndb.db3"}) << "no temporary file left";

    // With --force the file is replaced by a demo database, again with nothing left beside it.
    EXPECT_EQ(RunTool({"--force", "--demo", path}), 0);
    TSQLiteDatabase db(path);
    EXPECT_GT(db.GetTable("SELECT * FROM balancesheet").Count(), 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"vrndb.db3"});
}

TEST(DbBuildTest, FailedBuildLeavesNoFile)
{
    TempDir dir;
    // A path inside a missing folder fails.
    EXPECT_THROW(CreateDemoDatabase(dir.File("no/such/folder/vrndb.db3")), EDbBuildError);
    const std::string path = dir.File("vrndb.db3");
    // Zero companies and one date beyond kMaxBenchmarkDates are both rejected.
    EXPECT_THROW(CreateBenchmarkDatabase(path, {0, 4, 1}), EDbBuildError);
    EXPECT_THROW(CreateBenchmarkDatabase(path, {2, kMaxBenchmarkDates + 1, 1}), EDbBuildError);
    fs::create_directory(dir.File("folder.db3"));
    BuildRequest force;
    force.force = true;
    // With force set, a folder at the target path is still refused.
    EXPECT_THROW(BuildDatabase(dir.File("folder.db3"), force), EDbBuildError) << "a folder is never replaced";
    // None of the failed builds left a file behind; only the folder made here remains.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.db3"});
}

TEST(DbBuildTest, BadArgumentsShowTheUsageAndExitWith2)
{
    TempDir dir;
    const std::string path = dir.File("vrndb.db3");
    // Each case is rejected: no arguments, a path without a mode, a mode without a path, two
    // paths, an unknown option, and --demo mixed with --companies. So are --dates or --seed
    // without --companies, a missing, zero, out-of-range, non-numeric, partly numeric or negative
    // company count, zero dates, a negative seed, and a seed too large to store.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {path},
        {"--demo"},
        {"--demo", path, dir.File("second.db3")},
        {"--bogus", "--demo", path},
        {"--demo", "--companies", "3", path},
        {"--dates", "3", path},
        {"--seed", "3", path},
        {"--companies", path},
        {"--companies"},
        {"--companies", "0", path},
        {"--companies", "10001", path},
        {"--companies", "abc", path},
        {"--companies", "3x", path},
        {"--companies", "-3", path},
        {"--companies", "3", "--dates", "0", path},
        {"--companies", "3", "--seed", "-1", path},
        {"--companies", "3", "--seed", "99999999999999999999", path},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        std::string out, err;
        // Every case exits with 2, writes the usage to the error stream and nothing to standard
        // output.
        EXPECT_EQ(RunTool(args, &out, &err), 2);
        EXPECT_NE(err.find("Usage: vrn_dbbuild"), std::string::npos) << err;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(dir.Entries().empty()) << "bad arguments create nothing";
}

TEST(DbBuildTest, HelpExitsWith0)
{
    std::string out, err;
    // --help exits with 0 and prints the usage to standard output, leaving the error stream empty.
    EXPECT_EQ(RunTool({"--help"}, &out, &err), 0);
    EXPECT_NE(out.find("--companies"), std::string::npos);
    EXPECT_NE(out.find("--force"), std::string::npos);
    EXPECT_TRUE(err.empty());
}

TEST(DbBuildTest, BenchmarkNamesAndDates)
{
    // Dates count back one quarter end at a time from 20241231, newest first.
    EXPECT_EQ(BenchmarkDates(5),
        (std::vector<std::string>{"20241231", "20240930", "20240630", "20240331", "20231231"}));
    std::set<std::string> codes;
    std::map<std::string, int> groups;
    // Over every valid index, each code is six digits and unique.
    for (int i = 0; i < kMaxBenchmarkCompanies; ++i) {
        const std::string code = BenchmarkCompanyCode(i);
        ASSERT_EQ(code.size(), 6u) << code;
        ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        EXPECT_TRUE(codes.insert(code).second) << "duplicate code " << code;
        ++groups[BenchmarkCompanyGroup(i)];
    }
    // Ten groups, one of them the empty group, and each of the two checked groups gets a tenth of
    // the companies.
    EXPECT_EQ(groups.size(), 10u);
    EXPECT_EQ(groups[""], kMaxBenchmarkCompanies / 10);
    EXPECT_EQ(groups["分组9"], kMaxBenchmarkCompanies / 10);
    EXPECT_FALSE(BenchmarkCompanyName(0).empty());
    // The first index past the range throws.
    EXPECT_THROW(BenchmarkCompanyCode(kMaxBenchmarkCompanies), EDbBuildError);
}

TEST(DbBuildTest, BenchmarkDataIsDeterministicForASeed)
{
    TempDir dir;
    const BenchmarkSpec shape{6, 5, 42};
    CreateBenchmarkDatabase(dir.File("a.db3"), shape);
    // The same spec, once through the library and once through the tool's options, must give
    // identical content; the seed alone changes the figures.
    EXPECT_EQ(RunTool({"--companies", "6", "--dates", "5", "--seed", "42", dir.File("b.db3")}), 0);
    CreateBenchmarkDatabase(dir.File("c.db3"), {6, 5, 43});
    const std::uint64_t a = ContentDigest(dir.File("a.db3"));
    EXPECT_EQ(ContentDigest(dir.File("b.db3")), a);
    EXPECT_NE(ContentDigest(dir.File("c.db3")), a) << "another seed, other figures";
}

TEST(DbBuildTest, BenchmarkDataFillsEveryTableForEveryCompanyAndDate)
{
    TempDir dir;
    const std::string path = dir.File("vrndb.db3");
    const BenchmarkSpec shape{20, 8, 3};
    CreateBenchmarkDatabase(path, shape);
    TSQLiteDatabase db(path);
    const std::vector<std::string> dates = BenchmarkDates(shape.dates);
    for (const StatementKind kind : kAllKinds) {
        SCOPED_TRACE(TableName(kind));
        TSQLiteTable rows = db.GetTable("SELECT * FROM " + Quote(TableName(kind)) + " ORDER BY rowid");
        // One row per company and date.
        ASSERT_EQ(rows.Count(), shape.companies * shape.dates);
        std::map<std::string, int> cellTypes; // "null", "int", "real"
        for (int r = 0; !rows.Eof(); rows.Next(), ++r) {
            // Rows are stored company by company, each with all its dates. With 8 dates, row 19
            // belongs to company 19/8 = 2 and date index 19%8 = 3.
            const int company = r / shape.dates;
            EXPECT_EQ(rows.FieldByName("股票代码"), BenchmarkCompanyCode(company));
            EXPECT_EQ(rows.FieldByName("股票名称"), BenchmarkCompanyName(company));
            EXPECT_EQ(rows.FieldByName("分组"), BenchmarkCompanyGroup(company));
            const std::string& date = dates[static_cast<std::size_t>(r % shape.dates)];
            EXPECT_EQ(rows.FieldByName("日期"), date);
            // Characters 4 and 5 of the date are the month, which selects the report type.
            EXPECT_EQ(rows.FieldByName("会计期"), ReportTypeOfMonth(std::stoi(date.substr(4, 2))));
            for (const std::string_view column : ValueColumns(kind)) {
                const int c = rows.FieldIndex(column);
                const std::string_view text = rows.FieldAsString(c);
                // Each value cell is counted as null, real (its text has a '.'), or int.
                ++cellTypes[rows.FieldIsNull(c) ? "null" : text.find('.') != text.npos ? "real" : "int"];
            }
        }
        EXPECT_GT(cellTypes["int"], cellTypes["real"]) << "mostly integers";
        EXPECT_GT(cellTypes["real"], 0);
        EXPECT_GT(cellTypes["null"], 0);
        // Nulls must stay under a tenth of the integer cells. For example, 5000 integers allow at
        // most 499 nulls.
        EXPECT_LT(cellTypes["null"], cellTypes["int"] / 10) << "nearly every value is filled";
    }
}

TEST(DbBuildTest, ReportTypes)
{
    EXPECT_EQ(ReportTypeOfMonth(3), "一季报");
    EXPECT_EQ(ReportTypeOfMonth(6), "半年报");
    EXPECT_EQ(ReportTypeOfMonth(9), "三季报");
    EXPECT_EQ(ReportTypeOfMonth(12), "年报");
    // Months without a name come back as their two-digit number, zero-padded.
    EXPECT_EQ(ReportTypeOfMonth(10), "10");
    EXPECT_EQ(ReportTypeOfMonth(1), "01");
}

// The installed program, end to end: exit codes and the file it leaves.
TEST(DbBuildTest, ProgramBuildsDemoAndRefusesToOverwrite)
{
    // The executable path and every file path are put in single quotes, and all output is
    // discarded.
    TempDir dir;
    const std::string path = dir.File("vrndb.db3");
    const auto run = [](const std::string& args) {
        const int status
            = std::system((std::string("'") + VRN_DBBUILD_EXE + "' " + args + " >/dev/null 2>&1").c_str());
        // Gives the exit code of a normal exit, and -1 when the shell did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--demo '" + path + "'"), 0);
    ASSERT_TRUE(fs::exists(path));
    const std::uint64_t digest = ContentDigest(path);
    // A second run on the same file without --force fails with 1.
    EXPECT_EQ(run("--demo '" + path + "'"), 1);
    EXPECT_EQ(run("--demo --force '" + path + "'"), 0);
    // The forced rebuild gives the same digest, so the demo data does not vary between runs.
    EXPECT_EQ(ContentDigest(path), digest) << "the demo data is always the same";
    EXPECT_EQ(run("--frobnicate '" + path + "'"), 2);
    // After all runs, including the rejected option, the folder holds only the database.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"vrndb.db3"});
}

} // namespace
