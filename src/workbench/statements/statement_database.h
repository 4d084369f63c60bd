// The statement database file: its name in a program folder, its tables and indexes, and
// making a new file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::statements {

inline constexpr const char* kDatabaseFileName = "vrndb.db3";

// The database file of a program folder (which ends in a separator).
std::string DatabasePath(const std::string& appPath);

// CREATE TABLE text of one statement table: key columns TEXT, value columns without a
// declared type, so a bound integer stays an integer and a double stays a double.
std::string CreateTableSql(StatementKind kind);

// Names of the two indexes of a table: on (股票代码, 日期) for the statement queries and on
// (股票代码, 股票名称, 分组), which covers the company-list query.
std::string CodeDateIndexName(StatementKind kind);
std::string CompanyIndexName(StatementKind kind);

// INSERT text naming every column of a table, keys first, with the parameters ?1, ?2, ...
// in the same order.
std::string InsertSql(StatementKind kind);

void CreateTables(vrn::platform::TSQLiteDatabase& db);
void CreateIndexes(vrn::platform::TSQLiteDatabase& db);
// Tables and indexes.
void CreateSchema(vrn::platform::TSQLiteDatabase& db);

// "一季报", "半年报", "三季报", "年报" for the months 3, 6, 9, 12; other months as two digits.
std::string ReportTypeOfMonth(int month);

// A database file that could not be made (target exists, I/O or database failure).
class EDatabaseFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds a complete database file at path (UTF-8): the tables, then `fill` (if any) writes
// the rows, then the indexes. Written to a temporary file in the same folder and renamed at
// the end, so a failed build leaves no partial file behind. Refuses an existing file unless
// `replace`. Throws EDatabaseFileError.
void BuildDatabaseFile(const std::string& path, bool replace,
    const std::function<void(vrn::platform::TSQLiteDatabase&)>& fill = {});

} // namespace vrn::statements
