// InsertStatementColumn and DeleteStatementRow: statement grid columns stored through the store.
#pragma once

#include <string>

#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::platform {
class TSQLiteDatabase;
class TStringGrid;
} // namespace vrn::platform

namespace vrn::statements {

// One value column of a statement grid as plain texts: the header cell and the cells of the
// line-item rows (heading rows are never read). Throws when the column is outside the value
// columns or the grid is not laid out as a statement grid of the kind.
StatementColumn GridColumn(StatementKind kind, const vrn::platform::TStringGrid& grid, int column);

// Stores one value column of a statement grid as one row of the statement's table, checked
// and converted as StatementStore::InsertColumn does. The caller owns the connection and the
// transaction, and has deleted any row of this code and date before.
void InsertStatementColumn(StatementKind kind, vrn::platform::TSQLiteDatabase& db,
    const vrn::platform::TStringGrid& grid, int column, const std::string& code, const std::string& name,
    const std::string& period, const std::string& group);

// Deletes the stored rows of one stock code whose 日期, trimmed, is the report date.
void DeleteStatementRow(
    StatementKind kind, vrn::platform::TSQLiteDatabase& db, const std::string& code, const std::string& date);

} // namespace vrn::statements
