// StatementStore: the statements of the database as plain data — the reads of the windows and
// the transactions of save, typed statement, rename, regroup, delete and import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::statements {

inline constexpr const char* kAllReportTypes = "全部";
inline constexpr const char* kAllGroups = "全部";

// One date column of a statement: the report date and one value text per line item, in
// LineItemRows(kind) order.
struct StatementColumn {
    std::string date;
    std::vector<std::string> values;
};

// One entry of a company list.
struct Company {
    std::string code;
    std::string name;
};

// The key texts of a company's rows.
struct CompanyKeys {
    std::string code;
    std::string name;
    std::string group;
};

// The keys a replaced row passes on to the row that replaces it.
struct RowKeys {
    std::string name;
    std::string period;
    std::string group;
};

// A date column as it was loaded: its 日期 exactly as read, and the report date it shows now.
struct LoadedDate {
    std::string storedDate;
    std::string date;
};

// One line item's value text at one report date, as stored, and the date as the rows are
// ordered: CAST(日期 AS INTEGER), the lowest number for a NULL date, which orders last.
struct DatedValue {
    std::string date;
    std::string value;
    std::int64_t order = 0;
};

// Several line items of one company at one report date, as stored.
struct DatedValues {
    std::string date;
    std::string name; // 股票名称 of the row
    std::vector<std::string> values; // one per column asked for, in that order
};

// One imported report date: every value column of the table, in ValueColumns(kind) order.
struct ImportedRow {
    std::string date;
    std::vector<vrn::platform::SqlValue> values;
};

// Reads and writes statements through a connection that the caller opens and closes. The
// single-statement writes run in the caller's transaction, the operations that say so in
// their own.
class StatementStore {
public:
    explicit StatementStore(vrn::platform::TSQLiteDatabase& db)
        : db_(db)
    {
    }

    // The companies of one group (kAllGroups: every company) across the three tables: each
    // pair of code and name once, ordered by code, then name, as SQLite compares text
    // (by bytes of UTF-8).
    std::vector<Company> Companies(const std::string& group) const;

    // The stored statements of one company, one column per report date, newest first, of
    // the report type (kAllReportTypes: every row); 日期 and the values exactly as read.
    // Failures are thrown; the columns read before one stay in `columns`, the last of them
    // with the values read up to the failure.
    void ReadStatement(StatementKind kind, const std::string& code, const std::string& reportType,
        std::vector<StatementColumn>& columns) const;

    // One line item (by its column name) of one company at every report date, newest first,
    // of the report type. Throws when the table has no such column and the company has rows.
    std::vector<DatedValue> ReadLineItem(StatementKind kind, const std::string& code,
        const std::string& reportType, std::string_view column) const;

    // Several line items (by their column names) of one company at every report date, newest
    // first, of the report type. Failures are thrown; the rows read before one stay in `rows`,
    // the last of them with the values read up to the failure: a column that the table lacks
    // fails at the first row, after its date and name were read.
    void ReadLineItems(StatementKind kind, const std::string& code, const std::string& reportType,
        std::span<const std::string_view> columns, std::vector<DatedValues>& rows) const;

    // Name and group the company already has in any of the three tables, if it is known.
    std::optional<CompanyKeys> FindCompany(const std::string& code) const;

    // Inserts one column as one row. Every value text is checked first: empty, "-" and "null"
    // are NULL, an integer that fits 64 bits is stored as an integer, any other number as a
    // double; a text that is no number fails (naming the line item and the report date)
    // before anything is written. The report date is trimmed, the key texts are stored as
    // passed.
    void InsertColumn(StatementKind kind, const StatementColumn& column, const std::string& code,
        const std::string& name, const std::string& period, const std::string& group);

    // Deletes the stored rows of one stock code whose 日期, trimmed, is the report date.
    void DeleteRow(StatementKind kind, const std::string& code, const std::string& date);

    // Deletes the rows that a date column of `code` was loaded from (whose 日期 reads as
    // `storedDate`, however it is stored) and any other row of the code and `date`.
    void DeleteLoadedRows(
        StatementKind kind, const std::string& code, const std::string& storedDate, const std::string& date);

    // The save of an edited statement, in one transaction: for each loaded date column in
    // order, takes the keys of its stored row (or, when the row went away, `knownName`, the
    // report type of the date and the company's group in any table), deletes the loaded
    // rows and calls `insert` with the column's index and those keys to write the new row
    // through this connection. Any failure rolls every column back. The dates must differ
    // once trimmed: a later column's delete takes the row an earlier column of its date wrote.
    void ReplaceLoadedRows(StatementKind kind, const std::string& code, const std::string& knownName,
        std::span<const LoadedDate> dates, const std::function<void(std::size_t, const RowKeys&)>& insert);

    // The save of a typed statement, in one transaction: when the company has a row of the
    // column's trimmed date (found as DeleteRow finds it), `overwrite` is asked (false keeps it and writes
    // nothing) and the row is deleted; then the column is inserted with an empty group. Returns false when
    // refused.
    bool SaveTypedStatement(StatementKind kind, const StatementColumn& column, const std::string& code,
        const std::string& name, const std::string& period, const std::function<bool()>& overwrite);

    // Company operations, each in one transaction over the three tables.
    void ChangeCompanyGroup(const std::string& code, const std::string& group);
    void RenameCompany(const std::string& code, const std::string& name);
    void DeleteCompany(const std::string& code);

    // The import of one statement file, in one transaction: each date's old row of the
    // company (found as DeleteRow finds it) is deleted and the new one inserted with the report type of its
    // month. Returns the rows written.
    int ReplaceImportedRows(StatementKind kind, const CompanyKeys& keys, std::span<const ImportedRow> rows);

private:
    void changeCompanyRows(
        std::string_view head, std::string_view tail, std::initializer_list<vrn::platform::SqlValue> params);

    vrn::platform::TSQLiteDatabase& db_;
};

// Report type of a report date: its 5th and 6th bytes of the 8-bit text (the month of
// YYYYMMDD) "03", "06", "09", "12" give "一季报", "半年报", "三季报", "年报"; any other pair is
// itself the report type. A character cut by that pair is taken whole.
std::string ReportTypeOfDate(const std::string& date);

} // namespace vrn::statements
