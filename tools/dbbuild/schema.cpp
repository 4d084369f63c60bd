#include "dbbuild/db_build.h"

#include <sqlite3.h>

#include <cstdio>

namespace vrn::dbbuild {

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::KeyColumns;
using vrn::statements::StatementKind;
using vrn::statements::TableName;
using vrn::statements::ValueColumns;

std::string CreateTableSql(StatementKind kind)
{
    std::string sql = "CREATE TABLE " + QuoteIdent(TableName(kind)) + " (";
    bool first = true;
    for (const std::string_view key : KeyColumns()) {
        if (!first)
            sql += ", ";
        first = false;
        sql += QuoteIdent(key) + " TEXT";
    }
    for (const std::string_view column : ValueColumns(kind))
        sql += ", " + QuoteIdent(column);
    sql += ")";
    return sql;
}

std::string CodeDateIndexName(StatementKind kind)
{
    return "idx_" + std::string(TableName(kind)) + "_code_date";
}

std::string CompanyIndexName(StatementKind kind)
{
    return "idx_" + std::string(TableName(kind)) + "_company";
}

void CreateTables(TSQLiteDatabase& db)
{
    for (const StatementKind kind : vrn::statements::kAllKinds)
        db.ExecSQL(CreateTableSql(kind));
}

void CreateIndexes(TSQLiteDatabase& db)
{
    const auto keys = KeyColumns();
    const std::string code = QuoteIdent(keys[vrn::statements::kKeyCode]);
    const std::string name = QuoteIdent(keys[vrn::statements::kKeyName]);
    const std::string date = QuoteIdent(keys[vrn::statements::kKeyDate]);
    const std::string group = QuoteIdent(keys[vrn::statements::kKeyGroup]);
    for (const StatementKind kind : vrn::statements::kAllKinds) {
        const std::string table = QuoteIdent(TableName(kind));
        db.ExecSQL("CREATE INDEX " + QuoteIdent(CodeDateIndexName(kind)) + " ON " + table + " (" + code + ", "
            + date + ")");
        db.ExecSQL("CREATE INDEX " + QuoteIdent(CompanyIndexName(kind)) + " ON " + table + " (" + code + ", "
            + name + ", " + group + ")");
    }
}

void CreateSchema(TSQLiteDatabase& db)
{
    CreateTables(db);
    CreateIndexes(db);
}

std::string InsertSql(StatementKind kind)
{
    std::string sql = "INSERT INTO " + QuoteIdent(TableName(kind)) + " (";
    std::string params;
    int n = 0;
    const auto add = [&](std::string_view column) {
        if (n > 0) {
            sql += ", ";
            params += ", ";
        }
        sql += QuoteIdent(column);
        params += '?';
        params += std::to_string(++n);
    };
    for (const std::string_view key : KeyColumns())
        add(key);
    for (const std::string_view column : ValueColumns(kind))
        add(column);
    sql += ") VALUES (" + params + ")";
    return sql;
}

StatementInserter::StatementInserter(TSQLiteDatabase& db, StatementKind kind)
    : db_(db)
    , kind_(kind)
{
    const std::string sql = InsertSql(kind);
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
    if (keys.size() != KeyColumns().size() || values.size() != columns.size())
        throw EDbBuildError("wrong number of values for table " + std::string(TableName(kind_)));
    sqlite3* db = db_.Handle();
    int index = 0;
    int rc = SQLITE_OK;
    for (const std::string_view key : keys) {
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text64(stmt_, ++index, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    for (const SqlValue& value : values) {
        ++index;
        if (rc != SQLITE_OK)
            break;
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
    const int code = sqlite3_extended_errcode(db);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throw vrn::platform::ESQLiteException(message, code);
}

std::string ReportTypeOfMonth(int month)
{
    switch (month) {
    case 3:
        return "一季报";
    case 6:
        return "半年报";
    case 9:
        return "三季报";
    case 12:
        return "年报";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", month);
        return text;
    }
    }
}

} // namespace vrn::dbbuild
