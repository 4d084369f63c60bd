// TSQLiteDatabase, TSQLiteTable, TSQLiteTransaction and TSQLiteScopedConnection over SQLite.
// its results.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace vrn::platform {

// A failure of the database layer; what() is SQLite's own message.
class ESQLiteException : public std::runtime_error {
public:
    ESQLiteException(const std::string& message, int code)
        : std::runtime_error(message)
        , code_(code)
    {
    }
    int Code() const { return code_; }

private:
    int code_;
};

// A bound value: NULL, integer, double or UTF-8 text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// The whole result of a query, held in memory. Every field is text (NULL is "").
class TSQLiteTable {
public:
    TSQLiteTable() = default;

    int Count() const { return rows_; }
    int ColCount() const { return static_cast<int>(nameEnds_.size()); }
    // std::out_of_range outside 0..ColCount()-1.
    std::string_view ColumnName(int col) const;

    bool Eof() const { return row_ >= rows_; }
    void Next() { ++row_; }
    int Row() const { return row_; }

    // Index of a column by exact name; a missing one throws
    // ESQLiteException("Field not found in dataset: <name>").
    int FieldIndex(std::string_view name) const;
    // -1 when the column is missing.
    int FindField(std::string_view name) const;

    // Field of the current row as text; NULL gives the empty text.
    std::string_view FieldAsString(int col) const;
    std::string_view FieldByName(std::string_view name) const { return FieldAsString(FieldIndex(name)); }
    bool FieldIsNull(int col) const;

private:
    friend class TSQLiteDatabase;
    // Cell of the current row; throws when there is none or the column is out of range.
    std::size_t CellIndex(int col) const;

    // The column names one after another, name c ending at nameEnds_[c]: one buffer for
    // the hundred names of a statement table.
    std::string nameText_;
    std::vector<std::uint32_t> nameEnds_;
    // Column indexes sorted by name, for lookups by name in wide results.
    std::vector<int> byName_;
    // All texts of the result in one buffer; offsets_[i]..offsets_[i+1] is cell i.
    std::string text_;
    std::vector<std::uint32_t> offsets_;
    std::vector<bool> nulls_;
    int rows_ = 0;
    int row_ = 0;
};

// One connection. Opens an existing file only (never creates one); closed by the destructor.
class TSQLiteDatabase {
public:
    // path in UTF-8. Throws ESQLiteException when the file cannot be opened.
    explicit TSQLiteDatabase(const std::string& path);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    // Runs one statement with bound values (?1, ?2, ...). Throws on failure.
    void ExecSQL(std::string_view sql, std::span<const SqlValue> params = {});
    void ExecSQL(std::string_view sql, std::initializer_list<SqlValue> params)
    {
        ExecSQL(sql, std::span<const SqlValue>(params.begin(), params.size()));
    }

    // Runs a query with bound values and reads its whole result.
    TSQLiteTable GetTable(std::string_view sql, std::span<const SqlValue> params = {});
    TSQLiteTable GetTable(std::string_view sql, std::initializer_list<SqlValue> params)
    {
        return GetTable(sql, std::span<const SqlValue>(params.begin(), params.size()));
    }

    // Rows changed by the last statement.
    std::int64_t Changes() const;

    void BeginTransaction(); // BEGIN IMMEDIATE: a save takes the write lock at once
    void Commit();
    void Rollback(); // never throws
    bool InTransaction() const;

    sqlite3* Handle() const { return db_; }

    // How long a statement waits for another connection's lock before failing.
    static constexpr int kBusyTimeoutMs = 2000;

private:
    sqlite3* db_ = nullptr;
};

// Rolls the transaction back unless Commit() was called.
class TSQLiteTransaction {
public:
    explicit TSQLiteTransaction(TSQLiteDatabase& db)
        : db_(db)
    {
        db_.BeginTransaction();
    }
    ~TSQLiteTransaction()
    {
        if (!done_)
            db_.Rollback();
    }
    TSQLiteTransaction(const TSQLiteTransaction&) = delete;
    TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;
    void Commit()
    {
        db_.Commit();
        done_ = true;
    }

private:
    TSQLiteDatabase& db_;
    bool done_ = false;
};

// Opens a connection into a field that outlives the scope (a window's `Db`) and closes it at
// the end of the scope, however the scope is left: a connection that failed is never used
// again. Declare it before the scope's transaction, so that the rollback runs first.
class TSQLiteScopedConnection {
public:
    TSQLiteScopedConnection(std::unique_ptr<TSQLiteDatabase>& field, const std::string& path)
        : field_(field)
    {
        field_.reset();
        field_ = std::make_unique<TSQLiteDatabase>(path);
    }
    ~TSQLiteScopedConnection() { field_.reset(); }
    TSQLiteScopedConnection(const TSQLiteScopedConnection&) = delete;
    TSQLiteScopedConnection& operator=(const TSQLiteScopedConnection&) = delete;

    TSQLiteDatabase& operator*() const { return *field_; }
    TSQLiteDatabase* operator->() const { return field_.get(); }

private:
    std::unique_ptr<TSQLiteDatabase>& field_;
};

// Quotes an identifier for SQL ("name" with inner quotes doubled). Only for the program's
// own fixed table and column names.
std::string QuoteIdent(std::string_view name);

} // namespace vrn::platform
