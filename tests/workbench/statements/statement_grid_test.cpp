/*
 * Checks that LayoutStatementGrid turns a grid into the two-column frame of each statement kind:
 * the row count, the header row, sample line-item labels and the heading marks in the mark column.
 * It also checks that a second layout over a used grid drops its date columns and the marks on
 * line items.
 */
#include <gtest/gtest.h>

#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"

using vrn::platform::TStringGrid;
using namespace vrn::statements;

namespace {

// Converts the cell to UTF-8 std::string so that gtest can compare it with the narrow literals and
// print it on failure.
std::string cell(const TStringGrid& g, int col, int row)
{
    return g.Cells(col, row).toUtf8().toStdString();
}

TEST(StatementGridLayout, RowsLabelsAndMarksOfEveryKind)
{
    // Each case gives the row count with the header row included, a sample of row and label pairs,
    // and the rows that must carry the heading mark; an empty list means no row below the header
    // is marked.
    const struct {
        StatementKind kind;
        int rows;
        std::vector<std::pair<int, const char*>> labels;
        std::vector<int> headings;
    } cases[] = {
        {StatementKind::BalanceSheet, 118,
            {{1, "货币资金"}, {35, "其他非流动金融资产"}, {36, "投资性房地产"}, {37, "固定资产"},
                {38, "在建工程（合计）"}, {76, "其他应付款"}, {77, "应付分保账款"}, {78, "持有待售负债"},
                {79, "预提费用"}, {80, "一年内的递延收益"}, {81, "应付短期债券"},
                {82, "一年内到期的非流动负债"}, {117, "负债和所有者权益（或股东权益）总计"}},
            {}},
        {StatementKind::Income, 48,
            {{1, "一、营业总收入"}, {41, "六、每股收益"}, {47, "归属于少数股东的综合收益总额"}}, {}},
        {StatementKind::Cashflow, 59,
            {{1, "一、经营活动产生的现金流量"}, {2, "销售商品、提供劳务收到的现金"},
                {27, "经营活动产生的现金流量净额"}, {28, "二、投资活动产生的现金流量"},
                {29, "收回投资所收到的现金"}, {42, "三、筹资活动产生的现金流量"}, {43, "吸收投资收到的现金"},
                {58, "六、期末现金及现金等价物余额"}},
            {1, 28, 42}},
    };
    for (const auto& c : cases) {
        TStringGrid grid;
        LayoutStatementGrid(c.kind, grid);
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.ColCount(), 2);
        // The mark column is laid out with a width of -1 for every kind.
        EXPECT_EQ(grid.ColWidths(kMarkColumn), -1);
        EXPECT_EQ(cell(grid, 0, 0), "财报项目");
        EXPECT_EQ(cell(grid, 1, 0), "*");
        for (const auto& [row, label] : c.labels)
            EXPECT_EQ(cell(grid, 0, row), label) << "row " << row;
        // Every row below the header is checked, so a mark on a non-heading row fails as surely as
        // a missing one.
        for (int row = 1; row < c.rows; ++row) {
            const bool heading = std::find(c.headings.begin(), c.headings.end(), row) != c.headings.end();
            EXPECT_EQ(cell(grid, 1, row), heading ? "*" : "") << "row " << row;
        }
    }
}

TEST(StatementGridLayout, ALaterLayoutClearsMarksAndValueColumns)
{
    TStringGrid grid;
    LayoutStatementGrid(StatementKind::Cashflow, grid);
    // Four columns, a date header and a user mark stand for the state the cashflow grid is in
    // after a load and an edit.
    grid.SetColCount(4);
    grid.SetCells(2, 0, QStringLiteral("20231231"));
    grid.SetCells(1, 5, QStringLiteral("+"));
    LayoutStatementGrid(StatementKind::BalanceSheet, grid);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(cell(grid, 1, 0), "*");
    for (int row = 1; row < grid.RowCount(); ++row)
        EXPECT_EQ(cell(grid, 1, row), "") << "row " << row;
    EXPECT_EQ(cell(grid, 0, 1), "货币资金");
    // Growing the grid again shows that the old date header was erased by the layout and was not
    // only hidden by the smaller column count.
    grid.SetColCount(3);
    EXPECT_EQ(cell(grid, 2, 0), ""); // a new date column starts empty
}

} // namespace
