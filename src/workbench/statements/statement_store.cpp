#include "workbench/statements/statement_store.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

#include "platform/text/errors.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "workbench/statements/statement_database.h"

namespace vrn::statements {

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteTable;
using vrn::platform::TSQLiteTransaction;
using vrn::platform::Utf8ToQString;

namespace {

std::string column(int key)
{
    return QuoteIdent(KeyColumns()[static_cast<size_t>(key)]);
}

// The statement texts of one table, made once.
struct Statements {
    std::string all; // every row of ?1, newest first
    std::string ofType; // the rows of ?1 and report type ?2, newest first
    std::string allOrdered; // all and ofType with each row's order of date as the last column
    std::string ofTypeOrdered;
    std::string ofDate; // the rows of ?1 and trimmed report date ?2
    std::string insert;
    std::string deleteRow; // ?1 code, ?2 trimmed report date
    std::string deleteLoaded; // ?1 code, ?2 stored date as read, ?3 report date
    std::string keysOfLoaded; // name, period and group of the loaded row of deleteLoaded, else its first
    std::string groupOfCompany; // the group of the first row of ?1
    std::string companyKeys; // name and group of the first row of ?1
};

// SQL: the stored 日期 read as text whatever its storage class, trimmed as the program trims a
// text (blanks and control characters at both ends).
std::string trimmedDate()
{
    std::string blanks = "char(1";
    for (int c = 2; c <= 0x20; ++c)
        blanks += ", " + std::to_string(c);
    blanks += ")";
    return "trim(CAST(" + column(kKeyDate) + " AS TEXT), " + blanks + ")";
}

// SQL condition: the row that a date column was loaded from, whose stored 日期 reads as the
// text ?2 as the loader read it, whatever its storage class (an integer 20231231 reads as
// "20231231") and blanks (a NULL date reads as "").
std::string loadedRow()
{
    const std::string date = column(kKeyDate);
    // CAST gives the text that the loader reads, so the loaded row is found however it is stored.
    return "(CAST(" + date + " AS TEXT) = ?2 OR (" + date + " IS NULL AND ?2 = ''))";
}

// SQL condition: the rows of stock code ?1 that a date column was loaded from (loadedRow), and
// any other row of the code whose trimmed date is the report date ?3, which the column's new
// row replaces.
std::string loadedRowsCondition()
{
    return column(kKeyCode) + " = ?1 AND (" + loadedRow() + " OR " + trimmedDate() + " = ?3)";
}

// SQL condition: the rows of stock code ?1 whose trimmed 日期 is the report date ?2. Every
// write that replaces the row of a date finds it by this, so a row stored by other programs
// as "20231231 " is replaced rather than joined by a second one.
std::string rowsOfDateCondition()
{
    return column(kKeyCode) + " = ?1 AND " + trimmedDate() + " = ?2";
}

const Statements& statementsFor(StatementKind kind)
{
    static const std::array<Statements, 3> all = [] {
        std::array<Statements, 3> s;
        for (StatementKind k : kAllKinds) {
            Statements& t = s[static_cast<size_t>(k)];
            const std::string table = QuoteIdent(TableName(k));
            const std::string ofCode = " FROM " + table + " WHERE " + column(kKeyCode) + " = ?1";
            const std::string order = "CAST(" + column(kKeyDate) + " AS INTEGER)";
            const std::string newestFirst = " ORDER BY " + order + " DESC";
            const std::string ofType = " AND " + column(kKeyPeriod) + " = ?2";
            t.all = "SELECT *" + ofCode + newestFirst;
            t.ofType = "SELECT *" + ofCode + ofType + newestFirst;
            t.allOrdered = "SELECT *, " + order + ofCode + newestFirst;
            t.ofTypeOrdered = "SELECT *, " + order + ofCode + ofType + newestFirst;
            t.ofDate = "SELECT * FROM " + table + " WHERE " + rowsOfDateCondition();
            t.insert = InsertSql(k);
            t.deleteRow = "DELETE FROM " + table + " WHERE " + rowsOfDateCondition();
            t.deleteLoaded = "DELETE FROM " + table + " WHERE " + loadedRowsCondition();
            // The loaded row's own keys before those of another row of its date (one that a
            // report-type filter hid), so that the saved row stays where the user saw it.
            t.keysOfLoaded = "SELECT " + column(kKeyName) + ", " + column(kKeyPeriod) + ", "
                + column(kKeyGroup) + " FROM " + table + " WHERE " + loadedRowsCondition() + " ORDER BY "
                + loadedRow() + " DESC LIMIT 1";
            t.groupOfCompany = "SELECT " + column(kKeyGroup) + ofCode + " LIMIT 1";
            t.companyKeys = "SELECT " + column(kKeyName) + ", " + column(kKeyGroup) + ofCode + " LIMIT 1";
        }
        return s;
    }();
    return all[static_cast<size_t>(kind)];
}

const std::string& companiesQuery(bool allGroups)
{
    // Each table's covering index yields its distinct pairs already grouped; the union of
    // those few rows comes out of SQLite's own index of them, sorted (Companies makes sure),
    // where an ORDER BY would sort them once more.
    static const std::array<std::string, 2> queries = [] {
        std::array<std::string, 2> q;
        for (const bool all : {false, true}) {
            std::string sql;
            for (StatementKind k : kAllKinds) {
                if (!sql.empty())
                    sql += " UNION ";
                sql += "SELECT " + column(kKeyCode) + ", " + column(kKeyName) + " FROM "
                    + QuoteIdent(TableName(k)) + (all ? "" : " WHERE " + column(kKeyGroup) + " = ?1")
                    + " GROUP BY " + column(kKeyCode) + ", " + column(kKeyName);
            }
            q[all ? 1 : 0] = sql;
        }
        return q;
    }();
    return queries[allGroups ? 1 : 0];
}

// `ordered` adds each row's order of date as the last column.
TSQLiteTable statementRows(vrn::platform::TSQLiteDatabase& db, StatementKind kind, const std::string& code,
    const std::string& reportType, bool ordered = false)
{
    const Statements& s = statementsFor(kind);
    return reportType == kAllReportTypes
        ? db.GetTable(ordered ? s.allOrdered : s.all, {SqlValue(code)})
        : db.GetTable(ordered ? s.ofTypeOrdered : s.ofType, {SqlValue(code), SqlValue(reportType)});
}

// The CAST of a date that the rows are ordered by; NULL orders below every number.
std::int64_t orderOfDate(const TSQLiteTable& table, int field)
{
    if (table.FieldIsNull(field))
        return std::numeric_limits<std::int64_t>::min();
    const std::string_view text = table.FieldAsString(field);
    std::int64_t order = 0;
    std::from_chars(text.data(), text.data() + text.size(), order);
    return order;
}

// A value can hold a whole pasted page; the message shows enough of it to find it.
QString shortened(const QString& text)
{
    constexpr qsizetype kMax = 40;
    return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("…");
}

} // namespace

std::vector<Company> StatementStore::Companies(const std::string& group) const
{
    TSQLiteTable table = group == kAllGroups ? db_.GetTable(companiesQuery(true))
                                             : db_.GetTable(companiesQuery(false), {group});
    std::vector<Company> companies;
    if (table.Eof())
        return companies;
    companies.reserve(static_cast<size_t>(table.Count()));
    const int code = table.FieldIndex(KeyColumns()[kKeyCode]);
    const int name = table.FieldIndex(KeyColumns()[kKeyName]);
    for (; !table.Eof(); table.Next())
        companies.push_back({std::string(table.FieldAsString(code)), std::string(table.FieldAsString(name))});
    // Text compares by its bytes here as in SQLite.
    const auto byCodeAndName = [](const Company& a, const Company& b) {
        return std::tie(a.code, a.name) < std::tie(b.code, b.name);
    };
    if (!std::is_sorted(companies.begin(), companies.end(), byCodeAndName))
        std::stable_sort(companies.begin(), companies.end(), byCodeAndName);
    return companies;
}

void StatementStore::ReadStatement(StatementKind kind, const std::string& code, const std::string& reportType,
    std::vector<StatementColumn>& columns) const
{
    columns.clear();
    TSQLiteTable table = statementRows(db_, kind, code, reportType);
    const std::span<const int> rows = LineItemRows(kind);
    // Each row's column is looked up by its label once, at the first result row, in row
    // order, so that a missing column fails where the first row reaches it.
    std::vector<int> fields(rows.size(), -1);
    const int dateField = table.Count() > 0 ? table.FieldIndex(KeyColumns()[kKeyDate]) : -1;
    columns.reserve(static_cast<size_t>(table.Count()));
    for (; !table.Eof(); table.Next()) {
        StatementColumn& c = columns.emplace_back();
        c.date = table.FieldAsString(dateField);
        c.values.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (fields[i] < 0)
                fields[i] = table.FieldIndex(RowLabel(kind, rows[i]));
            c.values.emplace_back(table.FieldAsString(fields[i]));
        }
    }
}

std::vector<DatedValue> StatementStore::ReadLineItem(
    StatementKind kind, const std::string& code, const std::string& reportType, std::string_view column) const
{
    TSQLiteTable table = statementRows(db_, kind, code, reportType, true);
    const int orderField = table.ColCount() - 1;
    std::vector<DatedValue> values;
    for (; !table.Eof(); table.Next()) {
        std::string value(table.FieldByName(column));
        values.push_back({std::string(table.FieldByName(KeyColumns()[kKeyDate])), std::move(value),
            orderOfDate(table, orderField)});
    }
    return values;
}

void StatementStore::ReadLineItems(StatementKind kind, const std::string& code, const std::string& reportType,
    std::span<const std::string_view> columns, std::vector<DatedValues>& rows) const
{
    rows.clear();
    TSQLiteTable table = statementRows(db_, kind, code, reportType);
    if (table.Eof())
        return;
    const int nameField = table.FieldIndex(KeyColumns()[kKeyName]);
    const int dateField = table.FieldIndex(KeyColumns()[kKeyDate]);
    // Looked up at the first row, in the order asked, so that the first missing one is named.
    std::vector<int> fields(columns.size(), -1);
    rows.reserve(static_cast<size_t>(table.Count()));
    for (; !table.Eof(); table.Next()) {
        DatedValues& row = rows.emplace_back();
        row.date = table.FieldAsString(dateField);
        row.name = table.FieldAsString(nameField);
        row.values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            if (fields[i] < 0)
                fields[i] = table.FieldIndex(columns[i]);
            row.values.emplace_back(table.FieldAsString(fields[i]));
        }
    }
}

std::optional<CompanyKeys> StatementStore::FindCompany(const std::string& code) const
{
    for (const StatementKind kind : kAllKinds) {
        const TSQLiteTable table = db_.GetTable(statementsFor(kind).companyKeys, {SqlValue{code}});
        if (table.Count() > 0)
            return CompanyKeys{
                code, std::string(table.FieldAsString(0)), std::string(table.FieldAsString(1))};
    }
    return std::nullopt;
}

void StatementStore::InsertColumn(StatementKind kind, const StatementColumn& column, const std::string& code,
    const std::string& name, const std::string& period, const std::string& group)
{
    const std::span<const int> rows = LineItemRows(kind);
    if (column.values.size() != rows.size())
        throw std::invalid_argument(vrn::platform::Substitute(
            "The column does not hold every line item of a %1 statement", {TableName(kind)}));

    const std::string date = vrn::platform::Trim(column.date);
    const std::span<const std::string_view> valueColumns = ValueColumns(kind);
    std::vector<SqlValue> params(KeyColumns().size() + valueColumns.size());
    params[kKeyCode] = code;
    params[kKeyName] = name;
    params[kKeyDate] = date;
    params[kKeyPeriod] = period;
    params[kKeyGroup] = group;

    // Row order, so that the first bad cell the user sees from the top is the one named.
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view text = vrn::platform::TrimView(column.values[i]);
        SqlValue& value = params[KeyColumns().size() + static_cast<size_t>(ValueColumnOfRow(kind, rows[i]))];
        if (vrn::platform::IsEmptyValueText(text))
            continue; // NULL
        const std::optional<vrn::platform::Decimal> number = vrn::platform::ParseDecimal(text);
        if (!number) {
            const QString message = QStringLiteral("“%1”（%2）的数值“%3”不是有效的数字")
                                        .arg(Utf8ToQString(RowLabel(kind, rows[i])), Utf8ToQString(date),
                                            shortened(Utf8ToQString(text)));
            throw vrn::platform::EConvertError(message.toUtf8().toStdString());
        }
        if (const auto* n = std::get_if<std::int64_t>(&*number))
            value = *n;
        else
            value = std::get<double>(*number);
    }
    db_.ExecSQL(statementsFor(kind).insert, params);
}

void StatementStore::DeleteRow(StatementKind kind, const std::string& code, const std::string& date)
{
    db_.ExecSQL(statementsFor(kind).deleteRow, {SqlValue(code), SqlValue(date)});
}

void StatementStore::DeleteLoadedRows(
    StatementKind kind, const std::string& code, const std::string& storedDate, const std::string& date)
{
    db_.ExecSQL(statementsFor(kind).deleteLoaded, {SqlValue(code), SqlValue(storedDate), SqlValue(date)});
}

// A failure at any step (a bad cell, a refused statement, a locked or read-only file) rolls
// all of it back, so no stored row is lost and the user can mend the cell and save again.
void StatementStore::ReplaceLoadedRows(StatementKind kind, const std::string& code,
    const std::string& knownName, std::span<const LoadedDate> dates,
    const std::function<void(std::size_t, const RowKeys&)>& insert)
{
    TSQLiteTransaction transaction(db_);
    for (size_t i = 0; i < dates.size(); ++i) {
        const LoadedDate& loaded = dates[i];
        RowKeys keys;
        const TSQLiteTable stored = db_.GetTable(statementsFor(kind).keysOfLoaded,
            {SqlValue(code), SqlValue(loaded.storedDate), SqlValue(loaded.date)});
        if (!stored.Eof()) {
            keys = {std::string(stored.FieldAsString(0)), std::string(stored.FieldAsString(1)),
                std::string(stored.FieldAsString(2))};
        } else {
            // The row went away from outside since the load: rebuild its keys from what is
            // known of the company.
            keys.name = knownName;
            keys.period = ReportTypeOfDate(loaded.date);
            const StatementKind order[]
                = {kind, StatementKind::BalanceSheet, StatementKind::Income, StatementKind::Cashflow};
            for (StatementKind k : order) {
                const TSQLiteTable other = db_.GetTable(statementsFor(k).groupOfCompany, {SqlValue(code)});
                if (!other.Eof()) {
                    keys.group = other.FieldAsString(0);
                    break;
                }
            }
        }
        DeleteLoadedRows(kind, code, loaded.storedDate, loaded.date);
        insert(i, keys);
    }
    transaction.Commit();
}

bool StatementStore::SaveTypedStatement(StatementKind kind, const StatementColumn& column,
    const std::string& code, const std::string& name, const std::string& period,
    const std::function<bool()>& overwrite)
{
    // Taken before the look-up, so that nothing changes between the question and the write;
    // any way out without Commit undoes the delete.
    TSQLiteTransaction transaction(db_);
    const std::string date = vrn::platform::Trim(column.date);
    if (db_.GetTable(statementsFor(kind).ofDate, {SqlValue(code), SqlValue(date)}).Count() > 0) {
        if (!overwrite())
            return false;
        DeleteRow(kind, code, date);
    }
    InsertColumn(kind, column, code, name, period, std::string());
    transaction.Commit();
    return true;
}

// Runs one statement per table in one transaction: any failure undoes all of it, so the three
// tables never disagree about a company's name or group.
void StatementStore::changeCompanyRows(
    std::string_view head, std::string_view tail, std::initializer_list<SqlValue> params)
{
    TSQLiteTransaction transaction(db_);
    for (StatementKind kind : kAllKinds)
        db_.ExecSQL(std::string(head) + QuoteIdent(TableName(kind)) + std::string(tail), params);
    transaction.Commit();
}

void StatementStore::ChangeCompanyGroup(const std::string& code, const std::string& group)
{
    changeCompanyRows("UPDATE ", " SET " + column(kKeyGroup) + " = ?1 WHERE " + column(kKeyCode) + " = ?2",
        {SqlValue(group), SqlValue(code)});
}

void StatementStore::RenameCompany(const std::string& code, const std::string& name)
{
    changeCompanyRows("UPDATE ", " SET " + column(kKeyName) + " = ?1 WHERE " + column(kKeyCode) + " = ?2",
        {SqlValue(name), SqlValue(code)});
}

void StatementStore::DeleteCompany(const std::string& code)
{
    changeCompanyRows("DELETE FROM ", " WHERE " + column(kKeyCode) + " = ?1", {SqlValue(code)});
}

int StatementStore::ReplaceImportedRows(
    StatementKind kind, const CompanyKeys& keys, std::span<const ImportedRow> rows)
{
    const size_t valueColumns = ValueColumns(kind).size();
    TSQLiteTransaction transaction(db_);
    std::vector<SqlValue> params;
    for (const ImportedRow& row : rows) {
        if (row.values.size() != valueColumns)
            throw std::invalid_argument("The row does not hold every value column of the table");
        DeleteRow(kind, keys.code, row.date);
        params.clear();
        params.emplace_back(keys.code);
        params.emplace_back(keys.name);
        params.emplace_back(row.date);
        params.emplace_back(
            ReportTypeOfMonth(vrn::platform::StrToInt(std::string_view(row.date).substr(4, 2))));
        params.emplace_back(keys.group);
        params.insert(params.end(), row.values.begin(), row.values.end());
        db_.ExecSQL(statementsFor(kind).insert, params);
    }
    transaction.Commit();
    return static_cast<int>(rows.size());
}

std::string ReportTypeOfDate(const std::string& date)
{
    // Positions count bytes of the 8-bit text, as the length check does; a double-byte
    // character that the pair cuts is kept whole rather than stored broken.
    std::string pair;
    std::size_t offset = 0;
    for (const char32_t c : QString::fromStdString(date).toUcs4()) {
        const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
        const std::size_t bytes = vrn::platform::Utf8ToGbk(utf8).size();
        if (offset < 6 && offset + bytes > 4)
            pair += utf8;
        offset += bytes;
        if (offset >= 6)
            break;
    }
    if (pair == "03")
        return "一季报";
    if (pair == "06")
        return "半年报";
    if (pair == "09")
        return "三季报";
    if (pair == "12")
        return "年报";
    return pair;
}

} // namespace vrn::statements
