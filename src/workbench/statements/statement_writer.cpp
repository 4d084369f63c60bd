/*
 * Turns one value column of a statement grid into a StatementColumn and hands it, with the key
 * fields, to a StatementStore built on the caller's connection. Deleting a stored row also goes
 * through a StatementStore. GridColumn checks the column and the grid's shape before it reads any
 * cell, so InsertStatementColumn throws before the database is touched.
 */
#include "workbench/statements/statement_writer.h"

#include <stdexcept>

#include "platform/db/sqlite_database.h"
#include "platform/text/text.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::statements {

using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;

StatementColumn GridColumn(StatementKind kind, const TStringGrid& grid, int column)
{
    if (column < kFirstDateColumn || column >= grid.ColCount())
        throw std::out_of_range("Grid index out of range");
    // Every line-item row is below GridRowCount, so this check makes each cell read in the loop
    // below land inside the grid; the message names the kind's table.
    if (grid.RowCount() < GridRowCount(kind))
        throw std::invalid_argument(
            vrn::platform::Substitute("The grid is not laid out as a %1 statement", {TableName(kind)}));
    StatementColumn values;
    values.date = grid.Cells(column, 0).toUtf8().toStdString();
    const std::span<const int> rows = LineItemRows(kind);
    values.values.reserve(rows.size());
    // Values follow LineItemRows, which is ascending and skips the header and any cash-flow
    // heading rows, so values[i] belongs to the i-th line-item row and never to a heading.
    for (const int row : rows)
        values.values.push_back(grid.Cells(column, row).toUtf8().toStdString());
    return values;
}

void InsertStatementColumn(StatementKind kind, TSQLiteDatabase& db, const TStringGrid& grid, int column,
    const std::string& code, const std::string& name, const std::string& period, const std::string& group)
{
    // The store lives only for this call; the grid column is read and checked in full before
    // InsertColumn runs.
    StatementStore(db).InsertColumn(kind, GridColumn(kind, grid, column), code, name, period, group);
}

void DeleteStatementRow(
    StatementKind kind, TSQLiteDatabase& db, const std::string& code, const std::string& date)
{
    StatementStore(db).DeleteRow(kind, code, date);
}

} // namespace vrn::statements
