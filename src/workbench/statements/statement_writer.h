// InsertStatementColumn and the row deletions that store statement grid columns; ReportTypeOfDate.
#pragma once

#include <string>

#include "workbench/statements/statement_tables.h"

namespace vrn::platform {
class TSQLiteDatabase;
class TStringGrid;
} // namespace vrn::platform

namespace vrn::statements {

// Stores one value column of a statement grid as one row of the statement's table. Every
// value cell is checked first: empty, "-" and "null" are NULL, an integer that fits 64 bits
// is stored as an integer, any other number as a double; a cell that is no number fails
// (naming the line item and the report date) before anything is written. Heading rows are
// never read. The key texts are stored as passed. The caller owns the connection and the
// transaction, and has deleted any row of this code and date before.
void InsertStatementColumn(StatementKind kind, vrn::platform::TSQLiteDatabase& db,
    const vrn::platform::TStringGrid& grid, int column, const std::string& code, const std::string& name,
    const std::string& period, const std::string& group);

// Deletes the stored row of one stock code and report date.
void DeleteStatementRow(
    StatementKind kind, vrn::platform::TSQLiteDatabase& db, const std::string& code, const std::string& date);

// SQL condition on a statement table: the rows that a date column of stock code ?1 was loaded
// from, whose stored 日期 reads as the text ?2 as LoadStatement read it, whatever its storage
// class (an integer 20231231 reads as "20231231") and blanks (a NULL date reads as ""), and
// any other row of the code and the trimmed report date ?3, which the column's new row
// replaces.
std::string LoadedRowsCondition();

// Deletes the rows of LoadedRowsCondition().
void DeleteLoadedStatementRows(StatementKind kind, vrn::platform::TSQLiteDatabase& db,
    const std::string& code, const std::string& storedDate, const std::string& date);

// Report type of a report date: its 5th and 6th bytes of the 8-bit text (the month of
// YYYYMMDD) "03", "06", "09", "12" give "一季报", "半年报", "三季报", "年报"; any other pair is
// itself the report type. A character cut by that pair is taken whole.
std::string ReportTypeOfDate(const std::string& date);

} // namespace vrn::statements
