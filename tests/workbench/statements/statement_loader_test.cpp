/*
 * Tests LoadStatement, which fills a laid-out statement grid with one column per stored report
 * date of a company. The columns come newest first and can be filtered by report type and shown in
 * yuan or in ten-thousands. LoaderTest lays out one grid per kind in SetUp, hands LoadStatement
 * the program folder's path and a shared button whose enabled state the loader sets, and seeds
 * rows through ProgramFolder. The failure cases pin what each path leaves behind. A missing
 * database file shows a box and ends the program, an empty code touches nothing, and a failing
 * query or conversion propagates after the columns written so far.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/sys/process.h"
#include "platform/sys/program_folder.h"
#include "platform/text/errors.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/grid_look.h"
#include "platform/ui/string_grid.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"

using vrn::platform::SqlValue;
using vrn::platform::TStringGrid;
using vrn::test::ExitRecorder;
using vrn::test::MessageBoxRecorder;
using vrn::test::ProgramFolder;
using vrn::test::q;
using namespace vrn::statements;

namespace {

// Passed as the report type, this text matches every type, as the first case below shows.
const QString kAll = QStringLiteral("全部");
const QString kYuan = QStringLiteral("元");
const QString kWan = QStringLiteral("万元");

std::string cell(const TStringGrid& g, int col, int row)
{
    return g.Cells(col, row).toUtf8().toStdString();
}

// Collects the header of every date column in grid order, so a test can compare both which dates
// were loaded and their order.
std::vector<std::string> dates(const TStringGrid& g)
{
    std::vector<std::string> out;
    for (int c = kFirstDateColumn; c < g.ColCount(); ++c)
        out.push_back(cell(g, c, 0));
    return out;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // grids_ holds one grid per kind, indexed by the kind's enum value, so the three kinds
        // must map to 0, 1 and 2.
        for (StatementKind k : kAllKinds)
            LayoutStatementGrid(k, grids_[static_cast<int>(k)]);
    }
    TStringGrid& grid(StatementKind k) { return grids_[static_cast<int>(k)]; }
    void load(StatementKind k, const std::string& code, const QString& type, const QString& unit)
    {
        LoadStatement(k, folder_.Path(), code, type, grid(k), unit, button_);
    }

    ProgramFolder folder_;
    TStringGrid grids_[3];
    // Shared by every load; the loader enables it when at least one date column was loaded and
    // disables it otherwise.
    QPushButton button_;
};

TEST_F(LoaderTest, ReportTypeFilterAndNewestFirst)
{
    // The rows are inserted out of date order and include a non-date "abc" and a period of "10",
    // so the ordering and the type filter are both exercised; the second company's row must never
    // appear.
    for (const auto& [date, period] :
        std::vector<std::pair<std::string, std::string>>{{"20221231", "年报"}, {"20230630", "半年报"},
            {"abc", "年报"}, {"20231031", "10"}, {"20230331", "一季报"}, {"20211231", "年报"}})
        folder_.InsertRow(StatementKind::Income, "600001", "甲公司", date, period, "");
    folder_.InsertRow(StatementKind::Income, "600002", "乙公司", "20240331", "一季报", "");

    const struct {
        QString type;
        std::vector<std::string> dates;
    } cases[] = {
        {kAll, {"20231031", "20230630", "20230331", "20221231", "20211231", "abc"}},
        {QStringLiteral("年报"), {"20221231", "20211231", "abc"}},
        {QStringLiteral(" 一季报 "), {"20230331"}},
        {QStringLiteral("三季报"), {}},
    };
    for (const auto& c : cases) {
        // The button starts in the opposite state to the one expected, so each load must set it
        // for the check to pass.
        button_.setEnabled(c.dates.empty());
        load(StatementKind::Income, "600001", c.type, kYuan);
        EXPECT_EQ(dates(grid(StatementKind::Income)), c.dates) << c.type.toStdString();
        EXPECT_EQ(button_.isEnabled(), !c.dates.empty());
    }
}

TEST_F(LoaderTest, EveryRowShowsTheColumnNamedByItsLabel)
{
    for (StatementKind k : kAllKinds) {
        std::map<std::string, SqlValue> values;
        const auto columns = ValueColumns(k);
        // Each value column gets its own number, 1000 plus its index, so the figure shown in a row
        // tells which column it came from.
        for (size_t i = 0; i < columns.size(); ++i)
            values[std::string(columns[i])] = SqlValue(static_cast<std::int64_t>(1000 + i));
        folder_.InsertRow(k, "000001", "平安", "20231231", "年报", "分组1", values);
        load(k, "000001", kAll, kYuan);
        TStringGrid& g = grid(k);
        // One stored date gives the label column, the mark column and one date column.
        ASSERT_EQ(g.ColCount(), 3);
        for (int row = 1; row < g.RowCount(); ++row) {
            // Heading rows have no column of their own and stay empty even though every value
            // column holds a number.
            if (IsHeadingRow(k, row)) {
                EXPECT_EQ(cell(g, 2, row), "") << row;
                continue;
            }
            const std::string label = cell(g, 0, row);
            const auto it = std::find(columns.begin(), columns.end(), label);
            ASSERT_NE(it, columns.end()) << label;
            // The row's label is looked up among the value columns, and the shown figure must be
            // that column's 1000 plus index.
            EXPECT_EQ(cell(g, 2, row), std::to_string(1000 + (it - columns.begin()))) << label;
        }
    }
    // The balance sheet's swapped rows.
    EXPECT_EQ(cell(grid(StatementKind::BalanceSheet), 0, 36), "投资性房地产");
    // Row 36 shows column 36's value but row 37 shows column 35's, so the table's column order and
    // the grid's row order differ here; only the lookup by label keeps these two rows right.
    EXPECT_EQ(cell(grid(StatementKind::BalanceSheet), 2, 36), "1036");
    EXPECT_EQ(cell(grid(StatementKind::BalanceSheet), 2, 37), "1035");
}

TEST_F(LoaderTest, TenThousandsConversionAndColumnWidths)
{
    const struct {
        SqlValue stored;
        const char* yuan;
        const char* wan;
    } cases[] = {
        {SqlValue(std::int64_t{1234567}), "1234567", "123.46"},
        {SqlValue(std::int64_t{-1250}), "-1250", "-0.13"},
        {SqlValue(std::int64_t{26750}), "26750", "2.68"},
        {SqlValue(std::int64_t{1250}), "1250", "0.13"},
        {SqlValue(std::int64_t{0}), "0", "0.00"},
        {SqlValue(-0.4), "-0.4", "0.00"},
        {SqlValue(1e3), "1000.0", "0.10"},
        {SqlValue(), "", ""},
        {SqlValue(std::string("-")), "-", "-"},
        {SqlValue(std::string("null")), "null", "null"},
        {SqlValue(std::string("NULL")), "NULL", "NULL"},
        {SqlValue(std::string(" 50000 ")), " 50000 ", "5.00"},
    };
    const auto columns = ValueColumns(StatementKind::Income);
    std::map<std::string, SqlValue> values;
    // Value i lands in grid row i + 1 because the first income rows follow the first value columns
    // and none of them is a heading.
    for (size_t i = 0; i < std::size(cases); ++i)
        values[std::string(columns[i])] = cases[i].stored;
    folder_.InsertRow(StatementKind::Income, "1", "A", "20231231", "年报", "", values);
    // A second date with the same values makes each expectation hold for two date columns, not
    // only the first.
    folder_.InsertRow(StatementKind::Income, "1", "A", "20221231", "年报", "", values);

    TStringGrid& g = grid(StatementKind::Income);
    // In yuan the stored text is shown unchanged, with "1000.0" for a real. In ten-thousands a
    // number is divided by 10000 and shown with two decimals, with halves rounded away from zero:
    // -1250 gives -0.125, shown as "-0.13", and 26750 gives 2.675, shown as "2.68". -0.4 gives
    // "0.00" without a sign, a padded numeric text is still converted, and NULL, "-" and the null
    // texts stay as they are.
    for (const QString& unit : {kYuan, kWan}) {
        load(StatementKind::Income, "1", kAll, unit);
        ASSERT_EQ(g.ColCount(), 4);
        for (int c = 2; c < 4; ++c) {
            // Date columns are 110 wide in yuan and 80 in ten-thousands when no figure needs more.
            EXPECT_EQ(g.ColWidths(c), unit == kYuan ? 110 : 80);
            for (size_t i = 0; i < std::size(cases); ++i)
                EXPECT_EQ(cell(g, c, static_cast<int>(i) + 1), unit == kYuan ? cases[i].yuan : cases[i].wan)
                    << columns[i] << " in " << unit.toStdString();
        }
        EXPECT_EQ(cell(g, 2, 0), "20231231");
    }
}

TEST_F(LoaderTest, CashflowHeadingsStayEmptyInBothUnits)
{
    std::map<std::string, SqlValue> values;
    for (std::string_view c : ValueColumns(StatementKind::Cashflow))
        values[std::string(c)] = SqlValue(std::int64_t{5});
    folder_.InsertRow(StatementKind::Cashflow, "9", "丙", "20231231", "年报", "", values);
    // Going back to yuan after ten-thousands must show the stored 5 again, not a figure rebuilt
    // from the converted text.
    for (const QString& unit : {kYuan, kWan, kYuan}) {
        load(StatementKind::Cashflow, "9", kAll, unit);
        for (int row : {1, 28, 42}) {
            EXPECT_EQ(cell(grid(StatementKind::Cashflow), 2, row), "");
            EXPECT_EQ(cell(grid(StatementKind::Cashflow), 1, row), "*");
        }
        // 5 divided by 10000 is 0.0005, which shows as "0.00" at two decimals.
        EXPECT_EQ(cell(grid(StatementKind::Cashflow), 2, 2), unit == kYuan ? "5" : "0.00");
    }
}

TEST_F(LoaderTest, FewerDatesThanTheCompanyBeforeLeaveNoOldText)
{
    for (const char* d : {"20231231", "20221231", "20211231"})
        folder_.InsertRow(
            StatementKind::BalanceSheet, "A", "A", d, "年报", "", {{"货币资金", SqlValue(std::int64_t{7})}});
    folder_.InsertRow(StatementKind::BalanceSheet, "B", "B", "20231231", "年报", "");
    TStringGrid& g = grid(StatementKind::BalanceSheet);
    // A user mark on the first line item, which must survive loads of other companies.
    g.SetCells(1, 1, QStringLiteral("+"));
    load(StatementKind::BalanceSheet, "A", kAll, kYuan);
    ASSERT_EQ(g.ColCount(), 5);
    load(StatementKind::BalanceSheet, "B", kAll, kYuan);
    ASSERT_EQ(g.ColCount(), 3);
    // Company B's row has no value here, so the cell shows empty rather than A's figure left from
    // the wider load.
    EXPECT_EQ(cell(g, 2, 1), ""); // NULL, not A's 7
    EXPECT_EQ(cell(g, 1, 1), "+"); // marks belong to line items
    // Growing back to five columns shows that the dropped date columns were emptied and not only
    // hidden.
    g.SetColCount(5);
    EXPECT_EQ(cell(g, 3, 0), "");
    EXPECT_EQ(cell(g, 4, 1), "");
}

// The database file is removed, yet no box and no exit follow, so an empty code returns before the
// file is looked for. It still cuts the grid back to its label columns and leaves the button as it
// was, in both of its states.
TEST_F(LoaderTest, EmptyStockCodeTouchesNoFile)
{
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    std::remove(folder_.DatabasePath().c_str());
    TStringGrid& g = grid(StatementKind::Income);
    g.SetColCount(4);
    g.SetColWidths(2, 33);
    for (bool enabled : {true, false}) {
        button_.setEnabled(enabled);
        load(StatementKind::Income, "", kAll, kWan);
        EXPECT_EQ(g.ColCount(), 2);
        EXPECT_EQ(button_.isEnabled(), enabled);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(exits.codes.empty());
}

TEST_F(LoaderTest, MissingDatabaseFileTellsTheUserAndEndsTheProgram)
{
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    std::remove(folder_.DatabasePath().c_str());
    // The exit shows up here as a ProcessExit exception together with a recorded exit code of 0.
    EXPECT_THROW(load(StatementKind::Income, "600001", kAll, kYuan), vrn::platform::ProcessExit);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("数据库文件丢失，无法允许软件！"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("请注意"));
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    // The failed attempt does not create an empty database file in its place.
    EXPECT_FALSE(vrn::platform::FileExists(folder_.DatabasePath()));
}

TEST_F(LoaderTest, FailuresReachTheDefaultHandlerAndKeepWhatWasWritten)
{
    folder_.InsertRow(StatementKind::BalanceSheet, "A", "A", "20231231", "年报", "",
        {{"货币资金", SqlValue(std::int64_t{10000})}});
    folder_.InsertRow(StatementKind::Income, "A", "A", "20231231", "年报", "",
        {{"营业收入", SqlValue(std::string("abc"))}, {"一、营业总收入", SqlValue(std::int64_t{20000})}});
    // With no cashflow rows stored, the load leaves only the labels. The extra column and its
    // "old" text then give the failing query below stale content to clear.
    load(StatementKind::Cashflow, "A", kAll, kYuan); // nothing stored: labels only
    grid(StatementKind::Cashflow).SetColCount(3);
    grid(StatementKind::Cashflow).SetCells(2, 2, QStringLiteral("old"));

    MessageBoxRecorder boxes;
    // Drops a column the balance-sheet load reads, so its query fails partway through the row.
    folder_.Exec("ALTER TABLE balancesheet DROP COLUMN \"应收账款\"");
    // Guarded runs the load and turns the escaping exception into a message box, which the
    // recorder keeps.
    vrn::platform::Guarded([&] { load(StatementKind::BalanceSheet, "A", kAll, kYuan); });
    vrn::platform::Guarded([&] { load(StatementKind::Income, "A", kAll, kWan); });
    folder_.Exec("DROP TABLE cashflow");
    vrn::platform::Guarded([&] { load(StatementKind::Cashflow, "A", kAll, kYuan); });

    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Field not found in dataset: 应收账款"));
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(boxes.boxes[2].text, QStringLiteral("no such table: cashflow"));
    // The balance sheet's column was added and filled up to the missing field.
    EXPECT_EQ(cell(grid(StatementKind::BalanceSheet), 2, 0), "20231231");
    // The value read before the missing field is in the grid, so the failure comes after the date
    // column was added and partly filled.
    EXPECT_EQ(cell(grid(StatementKind::BalanceSheet), 2, 1), "10000");
    // Cells before the bad one are converted, the rest stay in yuan.
    EXPECT_EQ(cell(grid(StatementKind::Income), 2, 1), "2.00");
    EXPECT_EQ(cell(grid(StatementKind::Income), 2, 2), "abc");
    // A failing query leaves only the labels.
    EXPECT_EQ(grid(StatementKind::Cashflow).ColCount(), 2);
}

TEST_F(LoaderTest, AConversionFailureLeavesTheLaterCellsInYuan)
{
    folder_.InsertRow(StatementKind::Income, "A", "A", "20231231", "年报", "",
        {{"一、营业总收入", SqlValue(std::int64_t{20000})}, {"营业收入", SqlValue(std::string("1,5"))},
            {"利息收入", SqlValue(std::int64_t{30000})}});
    folder_.InsertRow(StatementKind::Income, "A", "A", "20221231", "年报", "",
        {{"一、营业总收入", SqlValue(std::int64_t{40000})}});
    TStringGrid& g = grid(StatementKind::Income);
    const int defaultWidth = g.DefaultColWidth();
    button_.setEnabled(false);
    try {
        // The first date column fails at its second row; unlike the Guarded case above, the
        // EConvertError escapes the load to the caller.
        load(StatementKind::Income, "A", kAll, kWan);
        FAIL() << "no conversion failure";
    } catch (const vrn::platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
    ASSERT_EQ(g.ColCount(), 4);
    EXPECT_EQ(cell(g, 2, 1), "2.00");
    EXPECT_EQ(cell(g, 2, 2), "1,5");
    // The figure after the failing cell stays in yuan, and so does the whole second date column.
    EXPECT_EQ(cell(g, 2, 3), "30000");
    EXPECT_EQ(cell(g, 3, 0), "20221231");
    EXPECT_EQ(cell(g, 3, 1), "40000");
    // The failing column still gets the ten-thousands width, 80, because none of its texts needs
    // more; the column after it keeps the default.
    EXPECT_EQ(g.ColWidths(2), 80);
    EXPECT_EQ(g.ColWidths(3), defaultWidth);
    // The button was enabled by the load before the conversion failed, so the failure does not
    // undo it.
    EXPECT_TRUE(button_.isEnabled()); // set before the conversion
}

// The date columns take one width, wide enough for the widest figure of the columns up to a
// failure (its own cells after it shown in yuan); the columns after it keep theirs.
TEST_F(LoaderTest, DateColumnsWidenForTheFiguresLoadedBeforeAFailure)
{
    folder_.InsertRow(StatementKind::Income, "A", "A", "20231231", "年报", "",
        {{"一、营业总收入", SqlValue(std::int64_t{7})}, {"营业收入", SqlValue(std::int64_t{20000})}});
    folder_.InsertRow(StatementKind::Income, "A", "A", "20221231", "年报", "",
        {{"一、营业总收入", SqlValue(std::int64_t{419111680000})}, {"营业收入", SqlValue(std::string("1,5"))},
            {"利息收入", SqlValue(std::int64_t{44697079123456})}});
    folder_.InsertRow(StatementKind::Income, "A", "A", "20211231", "年报", "",
        {{"一、营业总收入", SqlValue(std::int64_t{9999999999999900})}});
    TStringGrid& g = grid(StatementKind::Income);
    const int defaultWidth = g.DefaultColWidth();
    // Columns 2 and 3 as wide as `widest` needs (a pixel to spare), and more than `least`.
    const auto sizedFor = [&](const char* widest, int least) {
        // The width a figure needs in this grid's font; the date columns may be that width or one
        // pixel more.
        const int needed = vrn::platform::FigureColumnWidth(g, q(widest));
        EXPECT_GT(needed, least) << widest;
        for (const int col : {2, 3}) {
            EXPECT_GE(g.ColWidths(col), needed) << widest << ", column " << col;
            EXPECT_LE(g.ColWidths(col), needed + 1) << widest << ", column " << col;
        }
        EXPECT_EQ(g.ColWidths(2), g.ColWidths(3));
    };
    // The second date fails at its second row. Its first row shows 419111680000 divided by 10000,
    // "41911168.00", while its third keeps the yuan text 44697079123456, the widest text in
    // columns 2 and 3. The third date stays wholly in yuan at the default width, although its text
    // is wider.
    EXPECT_THROW(load(StatementKind::Income, "A", kAll, kWan), vrn::platform::EConvertError);
    ASSERT_EQ(g.ColCount(), 5);
    ASSERT_EQ(cell(g, 3, 1), "41911168.00");
    ASSERT_EQ(cell(g, 3, 3), "44697079123456");
    ASSERT_EQ(cell(g, 4, 1), "9999999999999900");
    sizedFor("44697079123456", 80);
    EXPECT_EQ(g.ColWidths(4), defaultWidth);

    // Read whole, the widest figure sizes them all, in either unit.
    folder_.Exec("DELETE FROM income WHERE 日期 = '20221231'");
    load(StatementKind::Income, "A", kAll, kWan);
    ASSERT_EQ(cell(g, 3, 1), "999999999999.99");
    sizedFor("999999999999.99", 80);
    // In yuan the same figure must widen the columns past the yuan minimum of 110.
    load(StatementKind::Income, "A", kAll, kYuan);
    ASSERT_EQ(cell(g, 3, 1), "9999999999999900");
    sizedFor("9999999999999900", 110);
}

TEST_F(LoaderTest, CodesWithQuotationMarksAreFoundAsStored)
{
    // The code holds both quote marks, and the second company's code equals its text up to the
    // second quote. Only the first company's date may come back, so neither quote cuts the code
    // short or breaks the query.
    const std::string code = "60'0\"1";
    folder_.InsertRow(StatementKind::Income, code, "名\"称'", "20231231", "年报", "");
    folder_.InsertRow(StatementKind::Income, "60'0", "x", "20221231", "年报", "");
    load(StatementKind::Income, code, kAll, kYuan);
    EXPECT_EQ(dates(grid(StatementKind::Income)), std::vector<std::string>{"20231231"});
}

} // namespace
