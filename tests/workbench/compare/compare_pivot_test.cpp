/*
 * Tests ComparePivot, which receives companies one at a time and lays their values out as one row
 * per company and one column per date across all of them, newest first. pivotOf drives the
 * required call order, AddCompany then AddValues with that company's rows, from plain Company
 * data. textsOf flattens a row to its display texts. The cases cover how dates merge into columns,
 * how values are shown and charted in yuan and in ten-thousands, where a non-number fails, and a
 * build from real database rows read through StatementStore.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "support/program_folder.h"
#include "workbench/compare/compare_pivot.h"
#include "workbench/statements/statement_store.h"

using vrn::compare::ComparePivot;
using vrn::compare::CompareRow;
using vrn::compare::CompareValue;
using vrn::platform::SqlValue;
using vrn::statements::DatedValue;
using vrn::statements::StatementKind;

namespace {

using Texts = std::vector<std::string>;

// As the cases build them, each row is the date text, the stored value text and the integer the
// date is ordered by, in that order.
struct Company {
    std::string name;
    std::vector<DatedValue> rows; // as the store reads them
};

// AddValues follows its AddCompany, so the rows attach to the company just added. The unit is
// fixed once, in the constructor.
ComparePivot pivotOf(const std::vector<Company>& companies, bool tenThousands = false)
{
    ComparePivot pivot(tenThousands);
    for (const Company& company : companies) {
        pivot.AddCompany(company.name);
        pivot.AddValues(company.rows);
    }
    return pivot;
}

Texts textsOf(const CompareRow& row)
{
    Texts out;
    for (const CompareValue& value : row.values)
        out.push_back(value.text);
    return out;
}

TEST(ComparePivotTest, DatesNewestFirstOverAllCompaniesAndEachCompanysValueAtEach)
{
    // First case traced: 甲 gives 20211231, 20201231 and 9991231; 乙 adds 20191231; 丙 adds 20210331.
    // Ordered by the integer, 9991231 is smaller than every eight-digit date and goes last,
    // although as text it would sort first. Later cases show that the stored column date is
    // trimmed but the incoming date is not. A padded date met first opens a column that a later
    // plain one joins, while a padded date met later opens its own. Invalid bytes turn into U+FFFD
    // before dates are compared.
    const struct {
        const char* what;
        std::vector<Company> companies;
        Texts dates;
        std::vector<Texts> values; // one per company
    } cases[] = {
        {"each company's dates merged by their order",
            {{"甲", {{"20211231", "11", 20211231}, {"20201231", "12", 20201231}, {"9991231", "13", 9991231}}},
                {"乙", {{"20211231", "21", 20211231}, {"20191231", "23", 20191231}}},
                {"丙", {{"20210331", "99", 20210331}}}},
            {"20211231", "20210331", "20201231", "20191231", "9991231"},
            {{"11", "", "12", "", "13"}, {"21", "", "", "23", ""}, {"", "99", "", "", ""}}},
        {"a date older than all so far goes last, a newer one first",
            {{"甲", {{"20191231", "1", 20191231}}}, {"乙", {{"20181231", "2", 20181231}}},
                {"丙", {{"20201231", "3", 20201231}}}},
            {"20201231", "20191231", "20181231"}, {{"", "1", ""}, {"", "", "2"}, {"3", "", ""}}},
        {"among dates of one order the first met stays first",
            {{"甲", {{"2020年报", "1", 2020}}}, {"乙", {{"2020", "2", 2020}, {"2019", "3", 2019}}},
                {"丙", {{"2020Q4", "4", 2020}}}},
            {"2020年报", "2020", "2020Q4", "2019"},
            {{"1", "", "", ""}, {"", "2", "", "3"}, {"", "", "4", ""}}},
        {"a date joins the column whose date, trimmed, it equals",
            {{"甲", {{" 20201231 ", "1", 20201231}}}, {"乙", {{"20201231", "2", 20201231}}}}, {" 20201231 "},
            {{"1"}, {"2"}}},
        {"a padded date equals no trimmed one and opens its own column",
            {{"甲", {{"20201231", "1", 20201231}}}, {"乙", {{" 20201231", "2", 20201231}}},
                {"丙", {{"20201231", "3", 20201231}}}},
            {"20201231", " 20201231"}, {{"1", ""}, {"", "2"}, {"3", ""}}},
        {"a later row of a date takes the place of the earlier",
            {{"甲", {{"20201231", "1", 20201231}, {"20201231", "2", 20201231}}}}, {"20201231"}, {{"2"}}},
        {"dates that differ in broken bytes only are one, as shown",
            {{"甲", {{"2020\xFF", "1", 2020}}}, {"乙", {{"2020\xFE", "2", 2020}}}}, {"2020\uFFFD"},
            {{"1"}, {"2"}}},
        {"a company without rows has a row of no values", {{"甲", {{"20201231", "1", 20201231}}}, {"乙", {}}},
            {"20201231"}, {{"1"}, {""}}},
        {"no rows at all", {{"甲", {}}, {"乙", {}}}, {}, {{}, {}}},
    };
    // Each case builds a fresh pivot; the count is asserted before rows are indexed by company.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ComparePivot pivot = pivotOf(c.companies);
        EXPECT_EQ(pivot.Dates(), c.dates);
        ASSERT_EQ(pivot.Companies().size(), c.companies.size());
        for (size_t i = 0; i < c.companies.size(); ++i) {
            EXPECT_EQ(pivot.Companies()[i].name, c.companies[i].name);
            EXPECT_EQ(textsOf(pivot.Companies()[i]), c.values.at(i)) << c.companies[i].name;
        }
    }
}

// Ten-thousands divides by 10000 and shows two decimals. 1234567 gives 123.4567, shown as
// "123.46". -1250 gives -0.125, shown as "-0.13". 26750 gives 2.675, shown as "2.68". -0.4 shows
// "0.00", not "-0.00". A trimmed " 5 " gives 0.0005, shown as "0.00". Blank text, "-" and the null
// spellings pass through unchanged and chart at 0. In yuan, text is only trimmed: "26750.0" keeps
// its ".0", and "1e3" charts as 1000.
TEST(ComparePivotTest, TextsAsTheGridShowsThemAndNumbersAsTheChartDrawsThem)
{
    const struct {
        std::string stored;
        const char* yuan;
        double yuanNumber;
        const char* tenThousands; // null: no number, the step fails
        double tenThousandsNumber;
    } cases[] = {
        {"1234567", "1234567", 1234567, "123.46", 123.46},
        {"-1250", "-1250", -1250, "-0.13", -0.13},
        {"26750.0", "26750.0", 26750, "2.68", 2.68},
        {"-0.4", "-0.4", -0.4, "0.00", 0},
        {" 5 ", "5", 5, "0.00", 0},
        {"1e3", "1e3", 1000, "0.10", 0.1},
        {"", "", 0, "", 0},
        {" ", "", 0, "", 0},
        {"-", "-", 0, "-", 0},
        {"null", "null", 0, "null", 0},
        {" NULL ", "NULL", 0, "NULL", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each stored text is checked with a pivot built in each unit, since the unit cannot
        // change after construction.
        for (const bool tenThousands : {false, true}) {
            const ComparePivot pivot = pivotOf({{"甲", {{"20201231", c.stored, 20201231}}}}, tenThousands);
            ASSERT_EQ(pivot.Companies().at(0).values.size(), 1u);
            const CompareValue& value = pivot.Companies()[0].values[0];
            EXPECT_EQ(value.text, tenThousands ? c.tenThousands : c.yuan);
            EXPECT_DOUBLE_EQ(value.Charted(), tenThousands ? c.tenThousandsNumber : c.yuanNumber);
        }
    }

    // A date the company has no row of is drawn at 0.
    const ComparePivot pivot = pivotOf({{"甲", {{"20201231", "5", 20201231}}}, {"乙", {}}});
    // 乙 has no row, but 甲 opened the column, so 乙's cell exists with empty text and is charted as
    // 0.
    EXPECT_EQ(pivot.Companies()[1].values.at(0).text, "");
    EXPECT_EQ(pivot.Companies()[1].values[0].Charted(), 0.0);
}

TEST(ComparePivotTest, ANonNumberIsShownAsStoredAndFailsWhereTheChartDrawsIt)
{
    // The text is trimmed for display; `number` is false, and only Charted raises the conversion
    // error.
    const ComparePivot pivot = pivotOf({{"甲", {{"20201231", " abc ", 20201231}}}});
    const CompareValue& value = pivot.Companies().at(0).values.at(0);
    EXPECT_EQ(value.text, "abc");
    EXPECT_FALSE(value.number);
    // FAIL after the call makes the test fail if Charted returns instead of throwing.
    try {
        value.Charted();
        FAIL() << "no failure";
    } catch (const vrn::platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

// In ten-thousands a non-number fails as it is met: the values before it stay, and its own
// date opens no column.
TEST(ComparePivotTest, ANonNumberInTenThousandsFailsAndKeepsWhatCameBefore)
{
    // In ten-thousands the conversion happens inside AddValues as each row is met. 甲's 10000
    // becomes "1.00". 乙's 20221231 row opens its column with "2.50". The "abc" row throws before
    // its 20201231 column opens, so the 20191231 row is never reached.
    ComparePivot pivot(true);
    pivot.AddCompany("甲");
    pivot.AddValues(std::vector<DatedValue>{{"20211231", "10000", 20211231}});
    pivot.AddCompany("乙");
    const std::vector<DatedValue> rows{
        {"20221231", "25000", 20221231}, {"20201231", "abc", 20201231}, {"20191231", "30000", 20191231}};
    try {
        pivot.AddValues(rows);
        FAIL() << "no failure";
    } catch (const vrn::platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(pivot.Dates(), (Texts{"20221231", "20211231"}));
    ASSERT_EQ(pivot.Companies().size(), 2u);
    EXPECT_EQ(textsOf(pivot.Companies()[0]), (Texts{"", "1.00"}));
    EXPECT_EQ(textsOf(pivot.Companies()[1]), (Texts{"2.50", ""}));
}

// From a real file through the store: each date's order is the one SQLite sorts the rows by,
// whether the date is stored as text or as a number.
TEST(ComparePivotTest, BuiltFromTheStoresRowsOfARealFile)
{
    // Dates go in as a mix of text and integers, and values as integer, NULL, real and "-". The
    // expected column order shows that each row's order comes from how SQLite sorts them, with
    // text 9991231 still last.
    vrn::test::ProgramFolder folder;
    const char* const goodwill = "商誉";
    const auto add = [&](const char* code, const char* name, const SqlValue& date, const SqlValue& value) {
        folder.Exec(std::string("INSERT INTO balancesheet (\"股票代码\", \"股票名称\", \"日期\", \"会计期\", "
                                "\"分组\", \"")
                + goodwill + "\") VALUES (?1, ?2, ?3, '年报', '', ?4)",
            {std::string(code), std::string(name), date, value});
    };
    add("1", "甲", std::string("9991231"), std::int64_t{13});
    add("1", "甲", std::int64_t{20211231}, std::int64_t{11});
    add("1", "甲", std::string("20201231"), SqlValue{});
    add("2", "乙", std::string("20211231"), 2.5);
    add("2", "乙", std::int64_t{20191231}, std::string("-"));

    vrn::platform::TSQLiteDatabase db(folder.DatabasePath());
    const vrn::statements::StatementStore store(db);
    ComparePivot pivot;
    for (const auto& [code, name] : {std::pair{"1", "甲"}, std::pair{"2", "乙"}}) {
        pivot.AddCompany(name);
        // Read in the same order as the Company cases: name first, then that company's rows for
        // the goodwill line item.
        pivot.AddValues(store.ReadLineItem(StatementKind::BalanceSheet, code, "全部", goodwill));
    }
    EXPECT_EQ(pivot.Dates(), (Texts{"20211231", "20201231", "20191231", "9991231"}));
    ASSERT_EQ(pivot.Companies().size(), 2u);
    EXPECT_EQ(textsOf(pivot.Companies()[0]), (Texts{"11", "", "", "13"}));
    // 甲's NULL at 20201231 still opens a column and shows empty; 乙's real 2.5 shows as "2.5" and
    // its "-" as stored.
    EXPECT_EQ(textsOf(pivot.Companies()[1]), (Texts{"2.5", "", "-", ""}));
    std::vector<double> charted;
    for (const CompareRow& row : pivot.Companies())
        for (const CompareValue& value : row.values)
            charted.push_back(value.Charted());
    // Two rows times four dates gives eight values; empty cells and "-" are charted as 0.
    EXPECT_EQ(charted, (std::vector<double>{11, 0, 0, 13, 2.5, 0, 0, 0}));
}

} // namespace
