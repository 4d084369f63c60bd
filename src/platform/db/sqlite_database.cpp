#include "platform/db/sqlite_database.h"

#include "platform/text/text.h"

#include <charconv>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace vrn::platform {

namespace {

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Appends a stored floating point value as plain decimal text: its shortest round-trip
// digits laid out without an exponent, with at least one fraction digit ("100000.0"), so
// that the grid never shows "1e+05" and the text saved again is the same double again.
void AppendPlainDecimal(std::string& out, double value)
{
    char sci[32];
    const char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* p = sci;
    if (*p == '-') {
        out.push_back('-');
        ++p;
    }
    if (*p < '0' || *p > '9') { // inf, nan
        out.append(p, end);
        return;
    }
    char digits[24];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    if (p < end)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);

    // The first digit stands at 10^exponent: `point` digits come before the decimal point.
    const int point = exponent + 1;
    if (point <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(digits, static_cast<std::size_t>(count));
    } else if (point >= count) {
        out.append(digits, static_cast<std::size_t>(count));
        out.append(static_cast<std::size_t>(point - count), '0');
        out.append(".0");
    } else {
        out.append(digits, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits + point, static_cast<std::size_t>(count - point));
    }
}

[[noreturn]] void ThrowDbError(sqlite3* db)
{
    throw ESQLiteException(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Only whitespace and semicolons: nothing that SQLite would treat as another statement.
bool IsBlankTail(const char* begin, const char* end)
{
    for (const char* p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c != ';' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            return false;
    }
    return true;
}

// Prepares exactly one statement; a text with a second statement after it is refused, so
// that nothing in it is silently skipped.
StmtPtr Prepare(sqlite3* db, std::string_view sql)
{
    if (sql.size() > static_cast<std::size_t>(INT_MAX))
        throw ESQLiteException("SQL text too long", SQLITE_TOOBIG);
    if (sql.find('\0') != std::string_view::npos)
        throw ESQLiteException("SQL text contains a NUL character", SQLITE_MISUSE);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        ThrowDbError(db);
    StmtPtr stmt(raw);
    if (!stmt)
        throw ESQLiteException("SQL text holds no statement", SQLITE_MISUSE);
    const char* end = sql.data() + sql.size();
    if (tail != nullptr && !IsBlankTail(tail, end)) {
        // The tail may hold only comments; preparing it tells them apart from a statement.
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next != nullptr)
            throw ESQLiteException("SQL text holds more than one statement", SQLITE_MISUSE);
    }
    return stmt;
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, std::span<const SqlValue> params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<std::size_t>(expected) != params.size()) {
        throw ESQLiteException(Substitute("Statement takes %1 parameters, %2 given",
                                   {std::to_string(expected), std::to_string(params.size())}),
            SQLITE_RANGE);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *n);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else {
            const std::string& text = std::get<std::string>(value);
            // The parameters outlive the statement, which is finalized before we return.
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            ThrowDbError(db);
    }
}

std::string OpenFailureMessage(const std::string& path, const std::string& reason)
{
    return Substitute("Could not open database \"%1\": %2", {path, reason});
}

} // namespace

// --- TSQLiteTable -------------------------------------------------------------------------

std::string_view TSQLiteTable::ColumnName(int col) const
{
    if (col < 0 || col >= ColCount())
        throw std::out_of_range(Substitute("Column index out of range: %1", {std::to_string(col)}));
    const std::uint32_t begin = col == 0 ? 0 : nameEnds_[static_cast<std::size_t>(col) - 1];
    return std::string_view(nameText_).substr(begin, nameEnds_[static_cast<std::size_t>(col)] - begin);
}

int TSQLiteTable::FindField(std::string_view name) const
{
    const auto less = [this](int index, std::string_view key) { return ColumnName(index) < key; };
    const auto it = std::lower_bound(byName_.begin(), byName_.end(), name, less);
    if (it == byName_.end() || ColumnName(*it) != name)
        return -1;
    return *it;
}

int TSQLiteTable::FieldIndex(std::string_view name) const
{
    const int index = FindField(name);
    if (index < 0)
        throw ESQLiteException(Substitute("Field not found in dataset: %1", {name}), SQLITE_ERROR);
    return index;
}

std::size_t TSQLiteTable::CellIndex(int col) const
{
    if (Eof() || row_ < 0)
        throw ESQLiteException("No current row in dataset", SQLITE_RANGE);
    if (col < 0 || col >= ColCount())
        throw ESQLiteException(
            Substitute("Field index out of range: %1", {std::to_string(col)}), SQLITE_RANGE);
    return static_cast<std::size_t>(row_) * nameEnds_.size() + static_cast<std::size_t>(col);
}

std::string_view TSQLiteTable::FieldAsString(int col) const
{
    const std::size_t cell = CellIndex(col);
    const std::uint32_t begin = offsets_[cell];
    return std::string_view(text_).substr(begin, offsets_[cell + 1] - begin);
}

bool TSQLiteTable::FieldIsNull(int col) const
{
    return nulls_[CellIndex(col)];
}

// --- TSQLiteDatabase ----------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase(const std::string& path)
{
    // SQLite would open a missing file lazily or refuse a folder only at the first query;
    // saying so here gives the user the real reason.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        throw ESQLiteException(OpenFailureMessage(path, std::strerror(errno)), SQLITE_CANTOPEN);
    if (S_ISDIR(st.st_mode))
        throw ESQLiteException(OpenFailureMessage(path, "is a directory"), SQLITE_CANTOPEN);

    sqlite3* db = nullptr;
    // A connection serves one thread, so SQLite need not lock it at every call.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw ESQLiteException(OpenFailureMessage(path, reason), code);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    sqlite3_close_v2(db_);
}

void TSQLiteDatabase::ExecSQL(std::string_view sql, std::span<const SqlValue> params)
{
    StmtPtr stmt = Prepare(db_, sql);
    Bind(db_, stmt.get(), params);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        ThrowDbError(db_);
}

TSQLiteTable TSQLiteDatabase::GetTable(std::string_view sql, std::span<const SqlValue> params)
{
    StmtPtr stmt = Prepare(db_, sql);
    Bind(db_, stmt.get(), params);
    sqlite3_stmt* s = stmt.get();

    TSQLiteTable table;
    const int cols = sqlite3_column_count(s);
    table.nameEnds_.reserve(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(s, c);
        if (name == nullptr)
            throw ESQLiteException("out of memory", SQLITE_NOMEM);
        table.nameText_.append(name);
        table.nameEnds_.push_back(static_cast<std::uint32_t>(table.nameText_.size()));
    }
    table.byName_.resize(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
        table.byName_[static_cast<std::size_t>(c)] = c;
    // Stable, so a name that occurs twice finds its first column.
    std::stable_sort(table.byName_.begin(), table.byName_.end(),
        [&table](int a, int b) { return table.ColumnName(a) < table.ColumnName(b); });

    table.offsets_.push_back(0);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (table.rows_ == 1) {
            // Size the buffers from the first row: statement results are a few dozen rows.
            table.text_.reserve(table.text_.size() * 64);
            table.offsets_.reserve(static_cast<std::size_t>(cols) * 64 + 1);
            table.nulls_.reserve(static_cast<std::size_t>(cols) * 64);
        }
        for (int c = 0; c < cols; ++c) {
            const int type = sqlite3_column_type(s, c);
            if (type == SQLITE_INTEGER) {
                // The same digits as SQLite's own text, without its conversion buffer per cell.
                char number[24];
                char* end = std::to_chars(number, number + sizeof number, sqlite3_column_int64(s, c)).ptr;
                table.text_.append(number, end);
                table.nulls_.push_back(false);
                table.offsets_.push_back(static_cast<std::uint32_t>(table.text_.size()));
                continue;
            }
            if (type == SQLITE_FLOAT) {
                // SQLite's own text keeps 15 digits; the shortest exact form reads back as the
                // same double, so an unchanged statement saved again stores the same values.
                AppendPlainDecimal(table.text_, sqlite3_column_double(s, c));
                table.nulls_.push_back(false);
                table.offsets_.push_back(static_cast<std::uint32_t>(table.text_.size()));
                continue;
            }
            const unsigned char* text = sqlite3_column_text(s, c);
            if (text == nullptr) {
                // NULL, or a failed conversion, or an empty BLOB (which reads as "").
                const bool isNull = type == SQLITE_NULL;
                if (!isNull && sqlite3_errcode(db_) == SQLITE_NOMEM)
                    ThrowDbError(db_);
                table.nulls_.push_back(isNull);
            } else {
                table.text_.append(reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
                table.nulls_.push_back(false);
            }
            if (table.text_.size() > std::numeric_limits<std::uint32_t>::max())
                throw ESQLiteException("Query result too large", SQLITE_TOOBIG);
            table.offsets_.push_back(static_cast<std::uint32_t>(table.text_.size()));
        }
        ++table.rows_;
    }
    if (rc != SQLITE_DONE)
        ThrowDbError(db_);
    return table;
}

std::int64_t TSQLiteDatabase::Changes() const
{
    return sqlite3_changes64(db_);
}

void TSQLiteDatabase::BeginTransaction()
{
    ExecSQL("BEGIN IMMEDIATE");
}

void TSQLiteDatabase::Commit()
{
    ExecSQL("COMMIT");
}

void TSQLiteDatabase::Rollback()
{
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TSQLiteDatabase::InTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

std::string QuoteIdent(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (const char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace vrn::platform
