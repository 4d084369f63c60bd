/*
 * Tests the indicator code: ParseAmount reads stored amounts, IndicatorValue divides the expense
 * rate by the gross-margin rate, FormatIndicatorValue prints it as a percentage, and
 * ComputeIndicator reads income rows from a real SQLite file, filtered by code and report type,
 * newest first with the company name. Failure tests check that database errors pass through
 * unchanged and that a sink hears the company before any point.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/indicator_computation.h"
#include "platform/db/sqlite_database.h"
#include "platform/sys/program_folder.h"
#include "support/program_folder.h"

using namespace vrn::model;
using vrn::platform::SqlValue;
using vrn::statements::StatementKind;
using vrn::test::ProgramFolder;

namespace {

using Values = std::map<std::string, SqlValue>;

SqlValue n(double v)
{
    return SqlValue(v);
}

SqlValue t(const char* s)
{
    return SqlValue(std::string(s));
}

const SqlValue null{};

// Maps the six arguments, in order, to the six input columns each stored row needs; in the cases
// below the first acts as revenue and the second as cost.
Values inputs(SqlValue r, SqlValue c, SqlValue s, SqlValue a, SqlValue d, SqlValue f)
{
    return {
        {"营业收入", r}, {"营业成本", c}, {"销售费用", s}, {"管理费用", a}, {"研发费用", d}, {"财务费用", f}};
}

} // namespace

TEST(ParseAmountTest, ReadsNumbersAndCountsEverythingElseAsZero)
{
    // Only a whole string, blanks aside, that parses as a number counts: a thousands separator, a
    // unit suffix, a second decimal point or a lone dash give 0, while exponent notation is
    // accepted.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1000", 1000},
        {" 12.5\t", 12.5},
        {"-30", -30},
        {"1e3", 1000},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {" - ", 0},
        {"abc", 0},
        {"1,000", 0},
        {"12.5万", 0},
        {"null", 0},
        {"1.2.3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAmount(c.text), c.value) << "'" << c.text << "'";
}

TEST(IndicatorValueTest, ExpenseRateOverMarginRate)
{
    // Expenses 50+30+10+10 over revenue 1000 give 0.1, the margin (1000-600)/1000 gives 0.4, and
    // 0.1/0.4 is 0.25; with cost 1200 the margin is -0.2 and the value -0.5.
    EXPECT_DOUBLE_EQ(IndicatorValue({1000, 600, 50, 30, 10, 10}), 0.25);
    EXPECT_DOUBLE_EQ(IndicatorValue({1000, 1200, 25, 25, 25, 25}), -0.5);
    EXPECT_EQ(IndicatorValue({0, 600, 50, 30, 10, 10}), 0);
    // No gross margin: no finite value, and the text says so instead of printing infinity.
    EXPECT_FALSE(std::isfinite(IndicatorValue({1000, 1000, 50, 0, 0, 0})));
    // Zero expenses over a zero margin must not give a finite value either.
    EXPECT_FALSE(std::isfinite(IndicatorValue({1000, 1000, 0, 0, 0, 0})));
}

TEST(FormatIndicatorValueTest, TimesHundredTwoDecimalsHalvesAwayFromZero)
{
    // The value is multiplied by 100 and rounded half away from zero at two decimals, so 0.02675
    // gives 2.68% and its negative -2.68%; values that round to zero print without a minus sign,
    // and infinite or NaN values print as a lone dash.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.25, "25.00%"},
        {-0.5, "-50.00%"},
        {0, "0.00%"},
        {0.02675, "2.68%"},
        {-0.02675, "-2.68%"},
        // 0.00115 * 100 is 0.11499999999999999 in binary; the shown value is 0.115.
        {0.00115, "0.12%"},
        {0.00035, "0.04%"},
        {0.123449, "12.34%"},
        {1.5, "150.00%"},
        {12345.678, "1234567.80%"},
        {1e-5, "0.00%"},
        {-1e-5, "0.00%"},
        {-0.00004, "0.00%"},
        {std::numeric_limits<double>::infinity(), "-"},
        {-std::numeric_limits<double>::infinity(), "-"},
        {std::numeric_limits<double>::quiet_NaN(), "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIndicatorValue(c.value), c.text) << c.value;
}

TEST(BarValueOfCellTest, TextLessItsLastCharacter)
{
    // Blanks around the cell are ignored and the final percent sign dropped before reading a
    // number, so " 12.50% " gives 12.5, while "-%", "abc%" and "%" give 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"25.00%", 25},
        {"-50.00%", -50},
        {"0.00%", 0},
        {" 12.50% ", 12.5},
        {"", 0},
        {"-", 0},
        {"-%", 0},
        {"abc%", 0},
        {"%", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarValueOfCell(c.text), c.value) << "'" << c.text << "'";
}

TEST(ModelSelectionColorTest, BySkinNumber)
{
    EXPECT_EQ(ModelSelectionColor("1"), QColor(0x87, 0xC9, 0xF4));
    EXPECT_EQ(ModelSelectionColor("2"), QColor(0x64, 0x97, 0xCF));
    EXPECT_EQ(ModelSelectionColor("3"), QColor(0xC0, 0xDC, 0xC0));
    // Skin numbers other than 1, 2 and 3, an empty one included, fall back to the color of skin 1.
    EXPECT_EQ(ModelSelectionColor("9"), QColor(0x87, 0xC9, 0xF4));
    EXPECT_EQ(ModelSelectionColor(""), QColor(0x87, 0xC9, 0xF4));
}

// One stored row per case, each under its own date, read back through the query.
TEST(ComputeIndicatorTest, TableOfStoredRows)
{
    ProgramFolder folder;
    // Revenue that is 0, empty, a dash, null or unreadable yields 0.00%, and cost equal to revenue
    // yields the dash without stopping the other dates.
    const struct {
        Values values;
        const char* text;
    } cases[] = {
        {inputs(n(1000), n(600), n(50), n(30), n(10), n(10)), "25.00%"},
        {inputs(n(1000), n(1200), n(100), n(0), n(0), n(0)), "-50.00%"},
        {inputs(n(1000), n(1200), n(25), n(25), n(25), n(25)), "-50.00%"},
        {inputs(n(0), n(600), n(50), n(30), n(10), n(10)), "0.00%"},
        {inputs(t(""), n(600), n(50), n(30), n(10), n(10)), "0.00%"},
        {inputs(t("-"), n(600), n(50), n(30), n(10), n(10)), "0.00%"},
        {inputs(null, n(600), n(50), n(30), n(10), n(10)), "0.00%"},
        {inputs(t("abc"), n(600), n(50), n(30), n(10), n(10)), "0.00%"},
        // Unreadable, empty, "-" or missing expenses count as 0: 50 / 1000 / 0.4.
        {inputs(n(1000), n(600), t("abc"), n(30), n(10), n(10)), "12.50%"},
        {inputs(n(1000), n(600), n(50), t(""), t("-"), null), "12.50%"},
        {inputs(n(1000), n(600), n(50), t(" 30 "), n(10), n(10)), "25.00%"},
        // Missing cost: margin 1.
        {inputs(n(1000), null, n(50), n(30), n(10), n(10)), "10.00%"},
        {inputs(n(100), n(0), n(2.675), n(0), n(0), n(0)), "2.68%"},
        // Negative revenue and expenses go through the formula unchanged.
        {inputs(n(-1000), n(-600), n(-50), n(-30), n(-10), n(-10)), "25.00%"},
        // Text values stored as text read like numbers.
        {inputs(t("1000"), t("600"), t("50"), t("30"), t("10"), t("10")), "25.00%"},
        // Revenue equal to cost: no value, the other dates still computed.
        {inputs(n(1000), n(1000), n(50), n(30), n(10), n(10)), "-"},
    };
    const int count = static_cast<int>(std::size(cases));
    // Case i is stored under year 2000+i, for example case 1 under 20011231, so later cases are
    // newer dates and are read back from position count-1-i.
    for (int i = 0; i < count; ++i) {
        folder.InsertRow(StatementKind::Income, "600000", "浦发银行",
            std::to_string(20000000 + i * 10000 + 1231), "年报", "", cases[i].values);
    }
    const IndicatorSeries series = ComputeIndicator(folder.DatabasePath(), "600000", "年报");
    EXPECT_EQ(series.companyName, "浦发银行");
    ASSERT_EQ(static_cast<int>(series.points.size()), count);
    for (int i = 0; i < count; ++i) {
        // newest first
        const IndicatorPoint& p = series.points[static_cast<size_t>(count - 1 - i)];
        EXPECT_EQ(p.date, std::to_string(20000000 + i * 10000 + 1231));
        EXPECT_EQ(p.text, cases[i].text) << "case " << i;
    }
}

class ReportTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Values v = inputs(n(1000), n(600), n(50), n(30), n(10), n(10));
        // Stored out of date order; one date shorter than eight digits orders as a number.
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "20200331", "一季报", "", v);
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "20201231", "年报", "", v);
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "20210731", "07", "", v);
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "20191231", "年报", "", v);
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "20210630", "半年报", "", v);
        // Seven digits make 9991231 smaller than every eight-digit date, so it comes last newest
        // first, where a text comparison would put it first.
        folder_.InsertRow(StatementKind::Income, code_, "平安银行", "9991231", "年报", "", v);
        // Rows of other codes must never appear in the results for code_.
        folder_.InsertRow(StatementKind::Income, "000002", "万科A", "20221231", "年报", "", v);
        folder_.InsertRow(StatementKind::Income, "000001", "平安银行", "20221231", "年报", "", v);
    }

    // Collects just the dates ComputeIndicator returns for code_ under the given type, in its
    // order.
    std::vector<std::string> dates(const std::string& type)
    {
        std::vector<std::string> out;
        for (const auto& p : ComputeIndicator(folder_.DatabasePath(), code_, type).points)
            out.push_back(p.date);
        return out;
    }

    ProgramFolder folder_;
    // A quote in the code must be bound, not spliced into the statement.
    const std::string code_ = "00'1";
};

TEST_F(ReportTypeTest, FiltersByReportTypeNewestFirst)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(dates("年报"), (V{"20201231", "20191231", "9991231"}));
    // The type is matched with surrounding blanks ignored, so the padded type selects the same
    // rows.
    EXPECT_EQ(dates(" 年报 "), (V{"20201231", "20191231", "9991231"}));
    EXPECT_EQ(dates("一季报"), (V{"20200331"}));
    EXPECT_EQ(dates("半年报"), (V{"20210630"}));
    EXPECT_EQ(dates("三季报"), V{});
    EXPECT_EQ(dates("07"), (V{"20210731"}));
    // "全部" takes every row of the code, also the month-typed one.
    EXPECT_EQ(dates("全部"), (V{"20210731", "20210630", "20201231", "20200331", "20191231", "9991231"}));
}

TEST_F(ReportTypeTest, NoRowsGivesNoPointsAndNoName)
{
    // With no rows nothing supplies a company name, so it stays empty.
    const IndicatorSeries s = ComputeIndicator(folder_.DatabasePath(), "999999", "全部");
    EXPECT_TRUE(s.points.empty());
    EXPECT_EQ(s.companyName, "");
}

TEST(ComputeIndicatorFailureTest, MissingFileFailsWithoutCreatingIt)
{
    // Opening a database file that is absent must throw ESQLiteException and must not create the
    // file as a side effect.
    ProgramFolder folder(false);
    EXPECT_THROW(ComputeIndicator(folder.DatabasePath(), "000001", "年报"), vrn::platform::ESQLiteException);
    EXPECT_FALSE(vrn::platform::FileExists(folder.DatabasePath()));
}

TEST(ComputeIndicatorFailureTest, MissingInputColumnIsTheDatabaseLayersFailure)
{
    ProgramFolder folder;
    folder.InsertRow(StatementKind::Income, "000001", "平安银行", "20201231", "年报", "",
        inputs(n(1000), n(600), n(50), n(30), n(10), n(10)));
    // Dropping one input column after the insert makes the per-row lookup fail, and the error text
    // comes from the database layer unchanged.
    folder.Exec("ALTER TABLE income DROP COLUMN \"研发费用\"");
    try {
        ComputeIndicator(folder.DatabasePath(), "000001", "年报");
        FAIL() << "no failure";
    } catch (const vrn::platform::ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "Field not found in dataset: 研发费用");
    }
}

// The company is known before the inputs are looked up, so it is handed over; no date is.
TEST(ComputeIndicatorFailureTest, AMissingInputColumnHandsOverTheCompanyAndNoDate)
{
    ProgramFolder folder;
    // Two rows exist, yet no point reaches the sink, since the input lookup fails before the first
    // point is handed over.
    for (const char* date : {"20201231", "20191231"})
        folder.InsertRow(StatementKind::Income, "000001", "平安银行", date, "年报", "",
            inputs(n(1000), n(600), n(50), n(30), n(10), n(10)));
    folder.Exec("ALTER TABLE income DROP COLUMN \"财务费用\"");
    std::vector<std::string> calls;
    // The sink records each callback as text in call order, so only the company call is expected.
    const IndicatorSink sink{.company = [&](const std::string& name) { calls.push_back("company " + name); },
        .point = [&](const IndicatorPoint& p) { calls.push_back("point " + p.date); }};
    EXPECT_THROW(
        ComputeIndicator(folder.DatabasePath(), "000001", "全部", sink), vrn::platform::ESQLiteException);
    EXPECT_EQ(calls, std::vector<std::string>{"company 平安银行"});
}
