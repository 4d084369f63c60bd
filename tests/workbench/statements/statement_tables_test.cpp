/*
 * Tests for the statement tables: the fixed key columns, each kind's table name, title, value
 * columns and grid size, and the two-way map between grid rows and value columns. `kShapes` holds
 * the expected sizes for each kind, and several tests loop over it. Other tests pin single
 * positions, the balance-sheet rows shown out of table order, and the cashflow heading rows. They
 * also check how row and column lookups behave at the header row and outside the grid.
 */
#include "workbench/statements/statement_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vrn::statements;

// Expected shape of one kind. `rows` counts grid rows, including header row 0 and any heading
// rows, so cashflow has 59 = 1 header + 3 headings + 55 line items.
struct KindShape {
    StatementKind kind;
    const char* table;
    const char* title;
    int columns;
    int rows;
};

constexpr KindShape kShapes[] = {
    {StatementKind::BalanceSheet, "balancesheet", "资产负债表", 117, 118},
    {StatementKind::Income, "income", "利润表", 47, 48},
    {StatementKind::Cashflow, "cashflow", "现金流量表", 55, 59},
};

TEST(StatementTablesTest, KeyColumnsInOrder)
{
    // The `kKey*` constants index this list, so the test pins each constant to its name as well as
    // the count of five.
    const auto keys = KeyColumns();
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[kKeyCode], "股票代码");
    EXPECT_EQ(keys[kKeyName], "股票名称");
    EXPECT_EQ(keys[kKeyDate], "日期");
    EXPECT_EQ(keys[kKeyPeriod], "会计期");
    EXPECT_EQ(keys[kKeyGroup], "分组");
}

TEST(StatementTablesTest, TableNamesAndSizes)
{
    for (const KindShape& s : kShapes) {
        SCOPED_TRACE(s.table);
        EXPECT_EQ(TableName(s.kind), s.table);
        EXPECT_EQ(StatementTitle(s.kind), s.title);
        EXPECT_EQ(static_cast<int>(ValueColumns(s.kind).size()), s.columns);
        EXPECT_EQ(GridRowCount(s.kind), s.rows);
        // Every value column is shown on exactly one line-item row, so the row list is as long as
        // the column list.
        EXPECT_EQ(static_cast<int>(LineItemRows(s.kind).size()), s.columns);
    }
}

TEST(StatementTablesTest, ColumnNamesAreUniqueAndUseFullWidthPunctuation)
{
    for (const KindShape& s : kShapes) {
        SCOPED_TRACE(s.table);
        // The set starts with the key columns, so a value column that reuses a key name fails the
        // insert just as a duplicate does.
        std::set<std::string_view> seen(KeyColumns().begin(), KeyColumns().end());
        for (const std::string_view name : ValueColumns(s.kind)) {
            EXPECT_TRUE(seen.insert(name).second) << "duplicate or key name: " << name;
            EXPECT_FALSE(name.empty());
            // No ASCII parentheses, colon, comma, space, tab or double quote are allowed; the
            // names use full-width forms such as （ and ： instead.
            EXPECT_EQ(name.find_first_of("():, \t\""), std::string_view::npos) << name;
        }
    }
}

// Positions are 1-based, as the statements number their line items.
TEST(StatementTablesTest, ColumnsStandInTableOrder)
{
    struct Case {
        StatementKind kind;
        int position;
        const char* name;
    };
    const Case cases[] = {
        {StatementKind::BalanceSheet, 1, "货币资金"},
        {StatementKind::BalanceSheet, 6, "应收票据及应收账款"},
        {StatementKind::BalanceSheet, 14, "其他应收款（合计）"},
        {StatementKind::BalanceSheet, 26, "流动资产合计"},
        {StatementKind::BalanceSheet, 36, "固定资产"},
        {StatementKind::BalanceSheet, 37, "投资性房地产"},
        {StatementKind::BalanceSheet, 38, "在建工程（合计）"},
        {StatementKind::BalanceSheet, 41, "固定资产及清理（合计）"},
        {StatementKind::BalanceSheet, 55, "资产合计"},
        {StatementKind::BalanceSheet, 77, "预提费用"},
        {StatementKind::BalanceSheet, 78, "一年内的递延收益"},
        {StatementKind::BalanceSheet, 79, "应付短期债券"},
        {StatementKind::BalanceSheet, 80, "应付分保账款"},
        {StatementKind::BalanceSheet, 81, "持有待售负债"},
        {StatementKind::BalanceSheet, 88, "其中：优先股"},
        {StatementKind::BalanceSheet, 102, "负债合计"},
        {StatementKind::BalanceSheet, 103, "实收资本（或股本）"},
        {StatementKind::BalanceSheet, 105, "其他权益工具：优先股"},
        {StatementKind::BalanceSheet, 108, "减：库存股"},
        {StatementKind::BalanceSheet, 116, "所有者权益（或股东权益）合计"},
        {StatementKind::BalanceSheet, 117, "负债和所有者权益（或股东权益）总计"},
        {StatementKind::Income, 1, "一、营业总收入"},
        {StatementKind::Income, 6, "二、营业总成本"},
        {StatementKind::Income, 20, "其中：利息费用"},
        {StatementKind::Income, 21, "其中：利息收入"},
        {StatementKind::Income, 22, "加：其他收益"},
        {StatementKind::Income, 32, "三、营业利润"},
        {StatementKind::Income, 38, "五、净利润"},
        {StatementKind::Income, 41, "六、每股收益"},
        {StatementKind::Income, 44, "七、其他综合收益"},
        {StatementKind::Income, 47, "归属于少数股东的综合收益总额"},
        {StatementKind::Cashflow, 1, "销售商品、提供劳务收到的现金"},
        {StatementKind::Cashflow, 26, "经营活动产生的现金流量净额"},
        {StatementKind::Cashflow, 27, "收回投资所收到的现金"},
        {StatementKind::Cashflow, 29, "处置固定资产、无形资产和其他长期资产所收回的现金净额"},
        {StatementKind::Cashflow, 39, "投资活动产生的现金流量净额"},
        {StatementKind::Cashflow, 40, "吸收投资收到的现金"},
        {StatementKind::Cashflow, 48, "其中：子公司支付给少数股东的股利、利润"},
        {StatementKind::Cashflow, 52, "四、汇率变动对现金及现金等价物的影响"},
        {StatementKind::Cashflow, 54, "加：期初现金及现金等价物余额"},
        {StatementKind::Cashflow, 55, "六、期末现金及现金等价物余额"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `position - 1` turns the 1-based position into an index; balance-sheet position 117
        // reads index 116, the last of 117 columns.
        EXPECT_EQ(ValueColumns(c.kind)[static_cast<std::size_t>(c.position - 1)], c.name);
    }
}

TEST(StatementTablesTest, RowMapRoundTripsAndLabelsShowTheColumnName)
{
    for (const KindShape& s : kShapes) {
        SCOPED_TRACE(s.table);
        const auto columns = ValueColumns(s.kind);
        std::set<int> columnsSeen;
        // Starting at 0 makes the first line-item row at least 1, which keeps header row 0 out of
        // the list.
        int previous = 0;
        for (const int row : LineItemRows(s.kind)) {
            EXPECT_GT(row, previous) << "line-item rows ascend";
            previous = row;
            EXPECT_FALSE(IsHeadingRow(s.kind, row));
            const int column = ValueColumnOfRow(s.kind, row);
            ASSERT_GE(column, 0) << "row " << row;
            ASSERT_LT(column, s.columns);
            // A column reached twice fails here; together with the count check after the loop,
            // this makes rows and columns a one-to-one map.
            EXPECT_TRUE(columnsSeen.insert(column).second) << "column " << column << " shown twice";
            EXPECT_EQ(RowOfValueColumn(s.kind, column), row);
            EXPECT_EQ(RowLabel(s.kind, row), columns[static_cast<std::size_t>(column)]);
        }
        EXPECT_EQ(static_cast<int>(columnsSeen.size()), s.columns);
        // The reverse direction: column to row and back must return the same column for every
        // index.
        for (int column = 0; column < s.columns; ++column)
            EXPECT_EQ(ValueColumnOfRow(s.kind, RowOfValueColumn(s.kind, column)), column);
    }
}

// Grid rows are 1-based (row 0 is the header); the expected columns are 1-based positions.
TEST(StatementTablesTest, BalanceSheetGridListsSevenItemsOutOfTableOrder)
{
    struct Case {
        int row;
        int column;
        const char* label;
    };
    // Rows 36 and 37 swap their columns; rows 77 to 81 rotate, so 77→80, 78→81, 79→77, 80→78 and
    // 81→79 (1-based).
    const Case special[] = {
        {36, 37, "投资性房地产"},
        {37, 36, "固定资产"},
        {77, 80, "应付分保账款"},
        {78, 81, "持有待售负债"},
        {79, 77, "预提费用"},
        {80, 78, "一年内的递延收益"},
        {81, 79, "应付短期债券"},
    };
    std::set<int> specialRows;
    for (const Case& c : special) {
        SCOPED_TRACE(c.label);
        specialRows.insert(c.row);
        // Row 36 expects index 36, i.e. 1-based column 37, not the index 35 of the plain `row - 1`
        // rule.
        EXPECT_EQ(ValueColumnOfRow(StatementKind::BalanceSheet, c.row), c.column - 1);
        EXPECT_EQ(RowLabel(StatementKind::BalanceSheet, c.row), c.label);
    }
    // The balance sheet has no heading rows, so all 117 grid rows after the header are line items,
    // and those outside `special` follow `row - 1`.
    for (int row = 1; row <= 117; ++row) {
        if (!specialRows.count(row)) {
            EXPECT_EQ(ValueColumnOfRow(StatementKind::BalanceSheet, row), row - 1) << "row " << row;
        }
    }
}

TEST(StatementTablesTest, IncomeGridListsTheTableOrder)
{
    for (int row = 1; row <= 47; ++row)
        EXPECT_EQ(ValueColumnOfRow(StatementKind::Income, row), row - 1);
}

TEST(StatementTablesTest, CashflowGridHasThreeHeadingsBetweenTheLineItems)
{
    struct Heading {
        int row;
        const char* title;
    };
    const Heading headings[] = {
        {1, "一、经营活动产生的现金流量"},
        {28, "二、投资活动产生的现金流量"},
        {42, "三、筹资活动产生的现金流量"},
    };
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.title);
        EXPECT_TRUE(IsHeadingRow(StatementKind::Cashflow, h.row));
        EXPECT_EQ(RowLabel(StatementKind::Cashflow, h.row), h.title);
        EXPECT_EQ(ValueColumnOfRow(StatementKind::Cashflow, h.row), -1);
    }
    // Rows 2-27 are columns 1-26, rows 29-41 columns 27-39, rows 43-58 columns 40-55.
    struct Block {
        int firstRow, lastRow, firstColumn;
    };
    // Row 41 in the second block gives 27 - 1 + 41 - 29 = 38, i.e. 1-based column 39, the last
    // before heading row 42.
    const Block blocks[] = {{2, 27, 1}, {29, 41, 27}, {43, 58, 40}};
    std::vector<int> expectedRows;
    for (const Block& b : blocks) {
        for (int row = b.firstRow; row <= b.lastRow; ++row) {
            EXPECT_EQ(ValueColumnOfRow(StatementKind::Cashflow, row), b.firstColumn - 1 + row - b.firstRow)
                << "row " << row;
            expectedRows.push_back(row);
        }
    }
    const auto rows = LineItemRows(StatementKind::Cashflow);
    // The listed rows are exactly the three blocks in ascending order, which leaves out the header
    // and the three heading rows.
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), expectedRows);
    EXPECT_EQ(RowLabel(StatementKind::Cashflow, 2), "销售商品、提供劳务收到的现金");
    EXPECT_EQ(RowLabel(StatementKind::Cashflow, 27), "经营活动产生的现金流量净额");
    EXPECT_EQ(RowLabel(StatementKind::Cashflow, 29), "收回投资所收到的现金");
    EXPECT_EQ(RowLabel(StatementKind::Cashflow, 43), "吸收投资收到的现金");
    // Row 58 is the last grid row, because the 59 rows run from 0 to 58.
    EXPECT_EQ(RowLabel(StatementKind::Cashflow, 58), "六、期末现金及现金等价物余额");
}

TEST(StatementTablesTest, OnlyTheCashflowGridHasHeadings)
{
    for (const KindShape& s : kShapes) {
        int headings = 0;
        // Row 0 is part of the loop but is not counted, since the header is not a heading row.
        for (int row = 0; row < s.rows; ++row)
            headings += IsHeadingRow(s.kind, row) ? 1 : 0;
        EXPECT_EQ(headings, s.kind == StatementKind::Cashflow ? 3 : 0) << s.table;
        // Cashflow gives 59 - 1 - 3 = 55, its column count; the other kinds give rows - 1.
        EXPECT_EQ(s.rows - 1 - headings, s.columns) << "every other row is a line item";
    }
}

TEST(StatementTablesTest, HeaderAndRowsOutsideTheGrid)
{
    for (const KindShape& s : kShapes) {
        SCOPED_TRACE(s.table);
        EXPECT_EQ(RowLabel(s.kind, 0), kHeaderLabel);
        EXPECT_FALSE(IsHeadingRow(s.kind, 0));
        EXPECT_EQ(ValueColumnOfRow(s.kind, 0), -1);
        // Outside the grid, `RowLabel` throws `std::out_of_range`, while `IsHeadingRow` answers
        // false and `ValueColumnOfRow` answers -1 without throwing.
        for (const int row : {-1, s.rows, s.rows + 100}) {
            EXPECT_THROW((void)RowLabel(s.kind, row), std::out_of_range);
            EXPECT_FALSE(IsHeadingRow(s.kind, row));
            EXPECT_EQ(ValueColumnOfRow(s.kind, row), -1);
        }
        // A column outside `[0, columns)` maps to row -1.
        EXPECT_EQ(RowOfValueColumn(s.kind, -1), -1);
        EXPECT_EQ(RowOfValueColumn(s.kind, s.columns), -1);
    }
    EXPECT_EQ(kHeaderLabel, "财报项目");
    EXPECT_EQ(kHeadingMark, "*");
    EXPECT_EQ(kChartMark, "+");
}

} // namespace
