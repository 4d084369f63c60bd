/*
 * Inserts rows into one statement table through a statement that is prepared once per
 * StatementInserter and reused by every Insert. Insert binds the key columns and then the value
 * columns, runs the statement and resets it. It throws on any SQLite failure.
 */
#include "dbbuild/db_build.h"
#include "platform/text/text.h"

#include <sqlite3.h>

namespace vrn::dbbuild {

using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::KeyColumns;
using vrn::statements::StatementKind;
using vrn::statements::ValueColumns;

StatementInserter::StatementInserter(TSQLiteDatabase& db, StatementKind kind)
    : db_(db)
    , kind_(kind)
{
    const std::string sql = InsertSql(kind);
    // A failed prepare throws from the constructor with SQLite's message and extended code.
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr)
        != SQLITE_OK)
        throw vrn::platform::ESQLiteException(
            sqlite3_errmsg(db.Handle()), sqlite3_extended_errcode(db.Handle()));
}

StatementInserter::~StatementInserter()
{
    sqlite3_finalize(stmt_);
}

void StatementInserter::Insert(std::span<const std::string_view> keys, std::span<const SqlValue> values)
{
    const auto columns = ValueColumns(kind_);
    // The counts must match exactly, or nothing is bound.
    if (keys.size() != KeyColumns().size() || values.size() != columns.size())
        throw EDbBuildError(
            vrn::platform::Substitute("wrong number of values for table %1", {TableName(kind_)}));
    sqlite3* db = db_.Handle();
    int index = 0;
    // rc chains the binds: after the first failure the rest are skipped and the statement is not
    // stepped.
    int rc = SQLITE_OK;
    for (const std::string_view key : keys) {
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text64(stmt_, ++index, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    for (const SqlValue& value : values) {
        ++index;
        if (rc != SQLITE_OK)
            break;
        // The int64, double and string alternatives bind as their SQLite types, and any other
        // alternative binds NULL. Text is bound with SQLITE_STATIC, so it is not copied and must
        // stay alive until the step below.
        if (const auto* n = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(stmt_, index, *n);
        else if (const auto* d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(stmt_, index, *d);
        else if (const auto* t = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text64(stmt_, index, t->data(), t->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            rc = sqlite3_bind_null(stmt_, index);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt_);
    // Every call binds every parameter again, so a reset is all the reuse needs.
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    // The message and the code are both read before sqlite3_reset, so they describe the failed
    // bind or step.
    const int code = sqlite3_extended_errcode(db);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throw vrn::platform::ESQLiteException(message, code);
}

} // namespace vrn::dbbuild
