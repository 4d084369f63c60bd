/*
 * Tests StatementStore and BuildDatabaseFile against a real SQLite file in a ProgramFolder. The
 * store tests cover reading statement columns, single and several line items and company lists,
 * and inserting typed columns. They also cover replacing loaded, typed and imported rows, and
 * changing a company's group, name or rows across all three tables. The fixture opens a
 * TSQLiteDatabase on the folder's file and builds a store on it. Tests that change the schema or
 * add triggers through folder_ then open a separate connection for the store they call. Each
 * failing write is checked to leave the table dumps as before and, where asked, no transaction
 * open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "support/program_folder_core.h"
#include "support/temp_dir.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_store.h"

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::test::ProgramFolder;
using namespace vrn::statements;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string valueColumn(StatementKind kind, int index)
{
    // Gives the name of the value column at the index, in the order ValueColumns lists them for
    // the kind.
    return std::string(ValueColumns(kind)[static_cast<size_t>(index)]);
}

// A column of the kind with the given value texts at the first line items, the rest empty.
StatementColumn column(StatementKind kind, const std::string& date, std::vector<std::string> first)
{
    // Pads with empty strings, or cuts, to the number of line-item rows, the only size
    // InsertColumn accepts.
    first.resize(LineItemRows(kind).size());
    return {date, std::move(first)};
}

class StatementStoreTest : public ::testing::Test {
protected:
    // Key texts and the first two value columns of a row, stored by the fixture's helper.
    void store(StatementKind kind, const std::string& code, const std::string& name, const std::string& date,
        const std::string& period, const std::string& group, SqlValue first = std::int64_t{1})
    {
        // Only the first value column is set; the test's `first` value, 1 unless given, goes
        // there.
        folder_.InsertRow(kind, code, name, date, period, group, {{valueColumn(kind, 0), first}});
    }
    // The five keys and the first value (with its storage class) of every row of a table,
    // ordered by code and date.
    Rows keysAndFirst(StatementKind kind)
    {
        // The select gives the storage class and the text of the first value, for example
        // "integer:7", "real:12.5" or "null:", so a check sees how a value was stored as well as
        // what it reads as.
        const std::string first = QuoteIdent(valueColumn(kind, 0));
        vrn::platform::TSQLiteTable t
            = db_.GetTable("SELECT \"股票代码\", \"股票名称\", \"日期\", \"会计期\", \"分组\", typeof("
                + first + ") || ':' || coalesce(" + first + ", '') FROM " + QuoteIdent(TableName(kind))
                + " ORDER BY \"股票代码\", \"日期\"");
        Rows rows;
        for (; !t.Eof(); t.Next()) {
            std::vector<std::string> row;
            for (int c = 0; c < t.ColCount(); ++c)
                row.emplace_back(t.FieldAsString(c));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // One dump per table in kAllKinds order, compared whole before and after a failure to prove
    // that no table changed.
    std::vector<Rows> everything()
    {
        std::vector<Rows> all;
        for (StatementKind k : kAllKinds)
            all.push_back(folder_.Dump(k));
        return all;
    }

    ProgramFolder folder_;
    // folder_, db_ and store_ must stay in this order, since each one's initializer uses the
    // member before it.
    TSQLiteDatabase db_{folder_.DatabasePath()};
    StatementStore store_{db_};
};

TEST_F(StatementStoreTest, ReadsTheColumnsOfOneCompanyNewestFirstAndOfTheReportType)
{
    store(StatementKind::Income, "600001", "甲", "20220331", "一季报", "", std::int64_t{3});
    store(StatementKind::Income, "600001", "甲", "20231231", "年报", "", 12.5);
    store(StatementKind::Income, "600001", "甲", "20221231", "年报", "", SqlValue{});
    store(StatementKind::Income, "600002", "乙", "20241231", "年报", "", std::int64_t{9});
    // An integer 日期 reads as its digits, and orders as a number.
    folder_.Exec("UPDATE income SET \"日期\" = 20221231 WHERE \"日期\" = '20221231'");

    const struct {
        const char* type;
        std::vector<std::string> dates;
        std::vector<std::string> first;
    } cases[] = {
        {kAllReportTypes, {"20231231", "20221231", "20220331"}, {"12.5", "", "3"}},
        {"年报", {"20231231", "20221231"}, {"12.5", ""}},
        {"半年报", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The stale entry must be gone afterwards, so ReadStatement replaces the vector's contents
        // rather than appending to them.
        std::vector<StatementColumn> columns{{"stale", {}}};
        store_.ReadStatement(StatementKind::Income, "600001", c.type, columns);
        ASSERT_EQ(columns.size(), c.dates.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].date, c.dates[i]);
            ASSERT_EQ(columns[i].values.size(), LineItemRows(StatementKind::Income).size());
            EXPECT_EQ(columns[i].values[0], c.first[i]);
            EXPECT_EQ(columns[i].values[1], "");
        }
    }
}

// Each value goes to the line item whose label is its column name, also where the table's
// column order differs from the row order.
TEST_F(StatementStoreTest, ReadsEachLineItemFromTheColumnOfItsLabel)
{
    const StatementKind kind = StatementKind::Cashflow;
    std::map<std::string, SqlValue> values;
    const auto rows = LineItemRows(kind);
    for (size_t i = 0; i < rows.size(); ++i)
        values[std::string(RowLabel(kind, rows[i]))] = static_cast<std::int64_t>(1000 + rows[i]);
    folder_.InsertRow(kind, "600001", "甲", "20231231", "年报", "", values);

    std::vector<StatementColumn> columns;
    store_.ReadStatement(kind, "600001", kAllReportTypes, columns);
    ASSERT_EQ(columns.size(), 1u);
    ASSERT_EQ(columns[0].values.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(columns[0].values[i], std::to_string(1000 + rows[i])) << RowLabel(kind, rows[i]);
}

TEST_F(StatementStoreTest, AMissingColumnFailsWhereTheFirstRowReachesItAndKeepsWhatWasRead)
{
    const StatementKind kind = StatementKind::Income;
    store(kind, "600001", "甲", "20231231", "年报", "", std::int64_t{7});
    store(kind, "600001", "甲", "20221231", "年报", "", std::int64_t{8});
    const std::string missing = valueColumn(kind, 2);
    folder_.Exec("ALTER TABLE income DROP COLUMN " + QuoteIdent(missing));
    // A separate connection is opened after the column drop, and the store under test uses it.
    TSQLiteDatabase db(folder_.DatabasePath());

    std::vector<StatementColumn> columns;
    try {
        StatementStore(db).ReadStatement(kind, "600001", kAllReportTypes, columns);
        FAIL() << "no failure";
    } catch (const vrn::platform::ESQLiteException& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // The first column up to the line item before the missing one.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].date, "20231231");
    // Finds the position of the missing column among the line items; the read column must hold
    // exactly the values before it.
    int before = 0;
    while (RowLabel(kind, LineItemRows(kind)[static_cast<size_t>(before)]) != missing)
        ++before;
    ASSERT_EQ(columns[0].values.size(), static_cast<size_t>(before));
    EXPECT_EQ(columns[0].values[0], "7");
}

TEST_F(StatementStoreTest, ListsEachCompanyOnceAcrossTheTablesOfOneGroupOrOfAll)
{
    // The same company and name in two tables of one group must be listed once.
    store(StatementKind::BalanceSheet, "600002", "乙", "20231231", "年报", "分组1");
    store(StatementKind::Income, "600002", "乙", "20221231", "年报", "分组1");
    store(StatementKind::Cashflow, "600001", "甲", "20231231", "年报", "");
    store(StatementKind::Cashflow, "600003", "丙", "20231231", "年报", "分组1");
    // One code under two names in different tables is two entries.
    store(StatementKind::Income, "600003", "丙新", "20231231", "年报", "分组2");

    const auto listed = [&](const std::string& group) {
        std::vector<std::string> out;
        for (const Company& c : store_.Companies(group))
            out.push_back(c.code + " " + c.name);
        return out;
    };
    // All groups gives every code and name pair, ordered by code; the empty group lists only the
    // companies stored with an empty group, and an unknown group lists none.
    EXPECT_EQ(
        listed(kAllGroups), (std::vector<std::string>{"600001 甲", "600002 乙", "600003 丙", "600003 丙新"}));
    EXPECT_EQ(listed("分组1"), (std::vector<std::string>{"600002 乙", "600003 丙"}));
    EXPECT_EQ(listed(""), (std::vector<std::string>{"600001 甲"}));
    EXPECT_EQ(listed("分组9"), (std::vector<std::string>{}));
}

TEST_F(StatementStoreTest, ReadsOneLineItemOfACompanyPerReportDate)
{
    store(StatementKind::BalanceSheet, "600001", "甲", "20221231", "年报", "", std::int64_t{5});
    store(StatementKind::BalanceSheet, "600001", "甲", "20230630", "半年报", "", 2.5);
    store(StatementKind::BalanceSheet, "600002", "乙", "20231231", "年报", "", std::int64_t{6});
    const std::string item = valueColumn(StatementKind::BalanceSheet, 0);

    const auto read = [&](const char* type) {
        std::vector<std::string> out;
        for (const DatedValue& v : store_.ReadLineItem(StatementKind::BalanceSheet, "600001", type, item))
            out.push_back(v.date + "=" + v.value);
        return out;
    };
    // Newest first, one date=value text per row; the type filter keeps only the matching period.
    EXPECT_EQ(read(kAllReportTypes), (std::vector<std::string>{"20230630=2.5", "20221231=5"}));
    EXPECT_EQ(read("年报"), (std::vector<std::string>{"20221231=5"}));
    // A line item with no column fails in the query, as an ESQLiteException.
    EXPECT_THROW(store_.ReadLineItem(StatementKind::BalanceSheet, "600001", kAllReportTypes, "没有这一项"),
        vrn::platform::ESQLiteException);
}

// Each date's order is SQLite's own CAST, the one the rows come in, however the date is stored.
TEST_F(StatementStoreTest, EachLineItemValueCarriesTheOrderOfItsDate)
{
    const struct {
        SqlValue date;
        std::string shown;
        std::int64_t order;
    } cases[] = {
        {std::string("99999999999999999999"), "99999999999999999999",
            std::numeric_limits<std::int64_t>::max()},
        {std::string("20231231"), "20231231", 20231231},
        {std::int64_t{20221231}, "20221231", 20221231},
        {std::string(" 20211231"), " 20211231", 20211231},
        {20191231.5, "20191231.5", 20191231},
        {std::string("2020年报"), "2020年报", 2020},
        {std::string("abc"), "abc", 0},
        {std::string("-5"), "-5", -5},
        {SqlValue{}, "", std::numeric_limits<std::int64_t>::min()},
    };
    const std::string item = valueColumn(StatementKind::BalanceSheet, 0);
    // Stored in reverse, so that only the order brings them back.
    for (size_t i = std::size(cases); i-- > 0;)
        folder_.Exec("INSERT INTO balancesheet (\"股票代码\", \"股票名称\", \"日期\", \"会计期\", \"分组\", "
                + QuoteIdent(item) + ") VALUES ('600001', '甲', ?1, '年报', '', ?2)",
            {cases[i].date, std::int64_t(i)});
    const std::vector<DatedValue> read
        = store_.ReadLineItem(StatementKind::BalanceSheet, "600001", kAllReportTypes, item);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].date, cases[i].shown) << i;
        EXPECT_EQ(read[i].value, std::to_string(i)) << i;
        EXPECT_EQ(read[i].order, cases[i].order) << cases[i].shown;
    }
}

TEST_F(StatementStoreTest, ReadsSeveralLineItemsOfACompanyWithTheNameOfEachRow)
{
    const std::string first = valueColumn(StatementKind::Income, 0);
    const std::string second = valueColumn(StatementKind::Income, 1);
    folder_.InsertRow(StatementKind::Income, "60'1", "甲", "20221231", "年报", "",
        {{first, std::int64_t{5}}, {second, std::string(" x ")}});
    folder_.InsertRow(StatementKind::Income, "60'1", "甲新", "20230630", "半年报", "", {{first, 2.5}});
    folder_.InsertRow(
        StatementKind::Income, "60'1", "甲", "9991231", "年报", "", {{second, std::int64_t{7}}});
    folder_.InsertRow(StatementKind::Income, "60", "乙", "20231231", "年报", "", {{first, std::int64_t{6}}});

    // The columns are asked for in the reverse of their table order, so each row's values must
    // follow this list.
    const std::string_view columns[] = {second, first};
    const auto read = [&](const std::string& type) {
        // The stale row must be replaced; the other company's row and its shorter code, the text
        // of the first up to the quote, must not match.
        std::vector<DatedValues> rows{{"stale", "stale", {}}};
        store_.ReadLineItems(StatementKind::Income, "60'1", type, columns, rows);
        std::vector<std::string> out;
        for (const DatedValues& row : rows)
            out.push_back(row.date + " " + row.name + " [" + row.values.at(0) + "|" + row.values.at(1) + "]");
        return out;
    };
    using V = std::vector<std::string>;
    // Each row carries its own stored name and its values in the asked order. NULL reads as empty
    // and " x " keeps its spaces. The seven-digit date 9991231 is a smaller number than 20221231
    // and comes last.
    EXPECT_EQ(read(kAllReportTypes), (V{"20230630 甲新 [|2.5]", "20221231 甲 [ x |5]", "9991231 甲 [7|]"}));
    EXPECT_EQ(read("年报"), (V{"20221231 甲 [ x |5]", "9991231 甲 [7|]"}));
    EXPECT_EQ(read("三季报"), V{});
}

TEST_F(StatementStoreTest, SeveralLineItemsFailAtAMissingColumnAfterTheFirstRowsDateAndName)
{
    const std::string first = valueColumn(StatementKind::Income, 0);
    folder_.InsertRow(
        StatementKind::Income, "600001", "甲", "20221231", "年报", "", {{first, std::int64_t{5}}});
    folder_.InsertRow(
        StatementKind::Income, "600001", "甲", "20211231", "年报", "", {{first, std::int64_t{4}}});
    // The first column exists; the second does not, and neither does the third.
    const std::string_view columns[] = {first, "没有这一项", "也没有"};
    std::vector<DatedValues> rows;
    try {
        store_.ReadLineItems(StatementKind::Income, "600001", kAllReportTypes, columns, rows);
        FAIL() << "no failure";
    } catch (const vrn::platform::ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "Field not found in dataset: 没有这一项");
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, "20221231");
    EXPECT_EQ(rows[0].name, "甲");
    // Only the date, the name and the value before the missing column were read into the first row
    // when the failure came.
    EXPECT_EQ(rows[0].values, std::vector<std::string>{"5"});

    // Without rows nothing is looked up, so nothing fails.
    store_.ReadLineItems(StatementKind::Income, "600002", kAllReportTypes, columns, rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(StatementStoreTest, FindsTheKeysOfAKnownCompanyInAnyTable)
{
    store(StatementKind::Cashflow, "600001", "甲", "20231231", "年报", "分组4");
    // The company is stored only in the cashflow table and is still found, with its name and
    // group.
    const std::optional<CompanyKeys> known = store_.FindCompany("600001");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->code, "600001");
    EXPECT_EQ(known->name, "甲");
    EXPECT_EQ(known->group, "分组4");
    EXPECT_FALSE(store_.FindCompany("600002"));
}

TEST_F(StatementStoreTest, InsertsAColumnWithItsValuesTypedAndItsKeysAsPassed)
{
    const StatementKind kind = StatementKind::Income;
    // The date is given with a leading space and a trailing tab, and the values with padding, in
    // an exponent form, as a dash, as a null text in mixed case and as blanks. The line items past
    // the seventh are padded with empty strings.
    store_.InsertColumn(kind, column(kind, " 20231231\t", {" 12.5 ", "-3", "1e3", "7", "-", "NuLl", "  "}),
        "600001", "甲 \"公司\"", "年报", "分组1");

    const struct {
        int index;
        const char* stored;
    } cases[] = {{0, "real:12.5"}, {1, "integer:-3"}, {2, "real:1000.0"}, {3, "integer:7"}, {4, "null:"},
        {5, "null:"}, {6, "null:"}};
    for (const auto& c : cases) {
        const std::string col = QuoteIdent(RowLabel(kind, LineItemRows(kind)[static_cast<size_t>(c.index)]));
        vrn::platform::TSQLiteTable t
            = db_.GetTable("SELECT typeof(" + col + ") || ':' || coalesce(" + col + ", '') FROM income");
        ASSERT_EQ(t.Count(), 1);
        EXPECT_EQ(t.FieldAsString(0), c.stored) << c.index;
    }
    // The date is stored trimmed, while the name keeps its quote marks as passed.
    EXPECT_EQ(keysAndFirst(kind)[0],
        (std::vector<std::string>{"600001", "甲 \"公司\"", "20231231", "年报", "分组1", "real:12.5"}));
}

TEST_F(StatementStoreTest, AValueThatIsNoNumberNamesItsLineItemAndWritesNothing)
{
    const StatementKind kind = StatementKind::Income;
    const std::string label(RowLabel(kind, LineItemRows(kind)[2]));
    try {
        store_.InsertColumn(
            kind, column(kind, "20231231", {"1", "2", "1,234", "12元"}), "600001", "甲", "年报", "");
        FAIL() << "no failure";
    } catch (const vrn::platform::EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "“" + label + "”（20231231）的数值“1,234”不是有效的数字");
    }
    // Nothing was written even though two good values came before the bad one.
    EXPECT_EQ(folder_.Dump(kind), Rows{});

    // A column that does not hold every line item is refused before anything is written.
    EXPECT_THROW(
        store_.InsertColumn(kind, {"20231231", {"1"}}, "600001", "甲", "年报", ""), std::invalid_argument);
    EXPECT_EQ(folder_.Dump(kind), Rows{});
}

// The save of an edited grid: each column's new row takes the keys of the row it was loaded
// from; a row that went away gets the known name, the report type of its date and the
// company's group from any table.
TEST_F(StatementStoreTest, ReplacingLoadedRowsCarriesTheirKeysToTheNewRows)
{
    const StatementKind kind = StatementKind::BalanceSheet;
    // Both loaded dates of 600001 share a group, while its cashflow row has another. 600002 has a
    // row of the same date, which must stay untouched.
    store(kind, "600001", "甲", "20231231", "年报", "分组2", std::int64_t{1});
    store(kind, "600001", "甲", "20230930", "三季报", "分组2", std::int64_t{2});
    store(kind, "600002", "乙", "20231231", "年报", "", std::int64_t{3});
    store(StatementKind::Cashflow, "600001", "甲", "20221231", "年报", "分组5");
    // Loaded as an integer; the edited header reads differently but the row is the same.
    folder_.Exec("UPDATE balancesheet SET \"日期\" = 20230930 WHERE \"日期\" = '20230930'");
    // The row of the third column went away after the load.
    const LoadedDate dates[] = {{"20231231", "20231231"}, {"20230930", "20230930"}, {"20230630", "20230630"}};

    // Records each callback's index and keys; the callback writes the new row with them, its first
    // value 10 plus the index.
    std::vector<std::pair<std::size_t, RowKeys>> calls;
    store_.ReplaceLoadedRows(
        kind, "600001", "甲（列表）", dates, [&](std::size_t index, const RowKeys& keys) {
            calls.emplace_back(index, keys);
            store_.InsertColumn(kind, column(kind, dates[index].date, {std::to_string(10 + index)}), "600001",
                keys.name, keys.period, keys.group);
        });

    // One call per loaded date, in order, including the date whose row was gone. That row gets the
    // name passed in, the half-year type for its month and the company's group from its other
    // balance-sheet rows.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].first, 2u);
    EXPECT_EQ(keysAndFirst(kind),
        (Rows{{"600001", "甲（列表）", "20230630", "半年报", "分组2", "integer:12"},
            {"600001", "甲", "20230930", "三季报", "分组2", "integer:11"},
            {"600001", "甲", "20231231", "年报", "分组2", "integer:10"},
            {"600002", "乙", "20231231", "年报", "", "integer:3"}}));
}

TEST_F(StatementStoreTest, AFailedColumnOfASaveLeavesEveryStoredRowAsItWas)
{
    const StatementKind kind = StatementKind::Income;
    store(kind, "600001", "甲", "20231231", "年报", "", std::int64_t{1});
    store(kind, "600001", "甲", "20230930", "三季报", "", std::int64_t{2});
    const Rows before = folder_.Dump(kind);
    const LoadedDate dates[] = {{"20231231", "20231231"}, {"20230930", "20230930"}};

    EXPECT_THROW(store_.ReplaceLoadedRows(kind, "600001", "甲", dates,
                     [&](std::size_t index, const RowKeys& keys) {
                         // The first column converts, the second does not, so the failure comes
                         // after rows were already deleted and one inserted.
                         store_.InsertColumn(kind, column(kind, dates[index].date, {index == 0 ? "5" : "坏"}),
                             "600001", keys.name, keys.period, keys.group);
                     }),
        vrn::platform::EConvertError);
    EXPECT_EQ(folder_.Dump(kind), before);
    // Both the deletes and the first insert were rolled back, and no transaction is left open on
    // the fixture's connection.
    EXPECT_FALSE(db_.InTransaction());
}

TEST_F(StatementStoreTest, ATypedStatementAsksBeforeItReplacesARowOfItsDate)
{
    const StatementKind kind = StatementKind::Cashflow;
    store(kind, "600001", "旧名", "20210930", "三季报", "分组3", std::int64_t{1});
    store(kind, "600001", "旧名", "20210630", "半年报", "分组3", std::int64_t{2});
    const Rows before = folder_.Dump(kind);
    // A column for a date that already has a row under another name and group.
    const StatementColumn typed = column(kind, "20210930", {"9"});
    int asked = 0;

    // Refused: nothing changes.
    EXPECT_FALSE(store_.SaveTypedStatement(kind, typed, "600001", "新名", "三季报", [&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(folder_.Dump(kind), before);

    // A value that is no number: the delete is undone.
    EXPECT_THROW(store_.SaveTypedStatement(
                     kind, column(kind, "20210930", {"x"}), "600001", "新名", "三季报", [] { return true; }),
        vrn::platform::EConvertError);
    EXPECT_EQ(folder_.Dump(kind), before);

    // Agreed: the row of the date is replaced, with an empty group; the other stays.
    EXPECT_TRUE(store_.SaveTypedStatement(kind, typed, "600001", "新名", "三季报", [&] {
        ++asked;
        return true;
    }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(keysAndFirst(kind),
        (Rows{{"600001", "旧名", "20210630", "半年报", "分组3", "integer:2"},
            {"600001", "新名", "20210930", "三季报", "", "integer:9"}}));

    // A date without a row is written without a question.
    EXPECT_TRUE(
        store_.SaveTypedStatement(kind, column(kind, "20211231", {"4"}), "600001", "新名", "年报", [&] {
            ++asked;
            return false;
        }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(keysAndFirst(kind).size(), 3u);
}

TEST_F(StatementStoreTest, CompanyOperationsChangeEveryTableAndOnlyThatCompany)
{
    for (StatementKind k : kAllKinds) {
        store(k, "600001", "甲", "20231231", "年报", "分组1");
        store(k, "600002", "乙", "20231231", "年报", "分组1");
    }
    // The cases run in order on the same rows, so rename expects the group set by the case before
    // it, and delete comes last.
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> first; // keys of 600001 afterwards, empty: deleted
    } cases[] = {
        {"group", [&] { store_.ChangeCompanyGroup("600001", "分组7"); },
            {"600001", "甲", "20231231", "年报", "分组7"}},
        {"rename", [&] { store_.RenameCompany("600001", "甲新"); },
            {"600001", "甲新", "20231231", "年报", "分组7"}},
        {"delete", [&] { store_.DeleteCompany("600001"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        for (StatementKind k : kAllKinds) {
            const Rows rows = keysAndFirst(k);
            // After the delete only 600002's row is left in each table.
            ASSERT_EQ(rows.size(), c.first.empty() ? 1u : 2u);
            if (!c.first.empty()) {
                // Only the five keys are compared; the first value is not touched by these
                // operations.
                EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 5), c.first);
            }
            EXPECT_EQ(rows.back(),
                (std::vector<std::string>{"600002", "乙", "20231231", "年报", "分组1", "integer:1"}));
        }
    }
}

// A failure in the last table undoes the first two: the tables never disagree.
TEST_F(StatementStoreTest, ACompanyOperationThatFailsInOneTableChangesNone)
{
    for (StatementKind k : kAllKinds)
        store(k, "600001", "甲", "20231231", "年报", "分组1");
    // Cashflow refuses every update and delete, so each company operation fails when it reaches
    // that table.
    folder_.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON cashflow BEGIN SELECT RAISE(ABORT, 'refused'); END");
    folder_.Exec("CREATE TRIGGER keep BEFORE DELETE ON cashflow BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // A new connection and store are opened after the triggers are created, and the store under
    // test uses them.
    TSQLiteDatabase db(folder_.DatabasePath());
    StatementStore store(db);
    const std::vector<Rows> before = everything();

    EXPECT_THROW(store.ChangeCompanyGroup("600001", "分组2"), vrn::platform::ESQLiteException);
    EXPECT_THROW(store.RenameCompany("600001", "乙"), vrn::platform::ESQLiteException);
    EXPECT_THROW(store.DeleteCompany("600001"), vrn::platform::ESQLiteException);
    EXPECT_EQ(everything(), before);
    // No transaction is left open after the three failures.
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(StatementStoreTest, AnImportReplacesTheRowsOfItsDatesWithTheReportTypeOfTheirMonth)
{
    const StatementKind kind = StatementKind::Income;
    store(kind, "600001", "甲", "20231231", "年报", "分组1", std::int64_t{1});
    store(kind, "600001", "甲", "20221231", "年报", "分组1", std::int64_t{2});
    const auto row = [&](const std::string& date, SqlValue first) {
        // An imported row holds its date and one value per value column, all NULL but the first.
        ImportedRow r{date, std::vector<SqlValue>(ValueColumns(kind).size())};
        r.values[0] = std::move(first);
        return r;
    };
    const ImportedRow rows[]
        = {row("20231231", std::int64_t{10}), row("20230630", 2.5), row("20231031", SqlValue{})};

    // The count of imported rows is returned. The row of a matching date is replaced while other
    // dates stay. The period comes from the date's month: June gives the half-year type, year end
    // the annual type, and October the text "10".
    EXPECT_EQ(store_.ReplaceImportedRows(kind, {"600001", "甲", "分组1"}, rows), 3);
    EXPECT_EQ(keysAndFirst(kind),
        (Rows{{"600001", "甲", "20221231", "年报", "分组1", "integer:2"},
            {"600001", "甲", "20230630", "半年报", "分组1", "real:2.5"},
            {"600001", "甲", "20231031", "10", "分组1", "null:"},
            {"600001", "甲", "20231231", "年报", "分组1", "integer:10"}}));

    // A bad row after a good one: the whole file is rolled back.
    const Rows before = folder_.Dump(kind);
    // The second row has a single value instead of one per column, so it is refused with
    // invalid_argument after the first row was handled.
    const ImportedRow bad[] = {row("20201231", std::int64_t{1}), {"20191231", {SqlValue{}}}};
    EXPECT_THROW(store_.ReplaceImportedRows(kind, {"600001", "甲", "分组1"}, bad), std::invalid_argument);
    EXPECT_EQ(folder_.Dump(kind), before);
}

TEST(StatementDatabaseTest, ANewFileHasTheTablesAndIndexesAndAFailedOneLeavesNothing)
{
    vrn::test::TempDir dir("vrn_statement_database_test");
    // DatabasePath puts the database file, named vrndb.db3, in the folder it is given.
    const std::string path = DatabasePath(dir.File(""));
    EXPECT_EQ(path, dir.File("vrndb.db3"));
    BuildDatabaseFile(path, false);
    {
        TSQLiteDatabase db(path);
        // Each table must have two indexes and as many columns as the key columns and the kind's
        // value columns together.
        for (StatementKind k : kAllKinds) {
            vrn::platform::TSQLiteTable t
                = db.GetTable("SELECT count(*) FROM sqlite_master WHERE tbl_name = ?1 AND type = 'index'",
                    {std::string(TableName(k))});
            EXPECT_EQ(t.FieldAsString(0), "2") << TableName(k);
            EXPECT_EQ(db.GetTable("SELECT * FROM " + QuoteIdent(TableName(k))).ColCount(),
                static_cast<int>(KeyColumns().size() + ValueColumns(k).size()));
        }
    }
    // Building over an existing file is refused.
    EXPECT_THROW(BuildDatabaseFile(path, false), EDatabaseFileError);

    const std::string other = dir.File("other.db3");
    // The callback runs on the new file and fails; the build reports an EDatabaseFileError and
    // leaves no other file in the folder.
    EXPECT_THROW(BuildDatabaseFile(other, false,
                     [](TSQLiteDatabase& db) { db.ExecSQL("INSERT INTO income (\"没有\") VALUES (1)"); }),
        EDatabaseFileError);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"vrndb.db3"});
}

} // namespace
