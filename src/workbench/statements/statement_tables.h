// StatementKind and the statement tables' columns, the grid rows and the map between them.
#pragma once

#include <span>
#include <string_view>

// The three statement tables and the one grid shape of a statement: the single source of
// the column names, their order, the grid rows and the map between them. Used by the grid
// layouts, the loaders, the writers and the database builder alike. Texts are UTF-8.
namespace vrn::statements {

enum class StatementKind { BalanceSheet, Income, Cashflow };

inline constexpr StatementKind kAllKinds[]
    = {StatementKind::BalanceSheet, StatementKind::Income, StatementKind::Cashflow};

// "balancesheet", "income", "cashflow".
std::string_view TableName(StatementKind kind);

// "资产负债表", "利润表", "现金流量表": the title the windows, menus and messages use.
std::string_view StatementTitle(StatementKind kind);

// The five key columns in order: 股票代码, 股票名称, 日期, 会计期, 分组.
std::span<const std::string_view> KeyColumns();
inline constexpr int kKeyCode = 0;
inline constexpr int kKeyName = 1;
inline constexpr int kKeyDate = 2;
inline constexpr int kKeyPeriod = 3;
inline constexpr int kKeyGroup = 4;

// The value columns in table order (117, 47, 55).
std::span<const std::string_view> ValueColumns(StatementKind kind);

// Rows of the statement grid: row 0 the header, then one row per line item and, in the
// cash-flow grid, the three section headings (118, 48, 59).
int GridRowCount(StatementKind kind);

// Label of a grid row 1..GridRowCount-1: the line item's column name, or a heading title.
std::string_view RowLabel(StatementKind kind, int row);

// The cash-flow section headings (rows 1, 28, 42); no other grid has any.
bool IsHeadingRow(StatementKind kind, int row);

// The line-item rows in ascending order (every row but the header and the headings).
std::span<const int> LineItemRows(StatementKind kind);

// Index into ValueColumns of the column that a line-item row shows and stores; -1 for
// the header and heading rows.
int ValueColumnOfRow(StatementKind kind, int row);

// Grid row of a value column (inverse of ValueColumnOfRow).
int RowOfValueColumn(StatementKind kind, int column);

inline constexpr std::string_view kHeaderLabel = "财报项目";
inline constexpr std::string_view kHeadingMark = "*";
inline constexpr std::string_view kChartMark = "+";

} // namespace vrn::statements
