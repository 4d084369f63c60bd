#include "workbench/statements/statement_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text/text.h"

namespace vrn::statements {

using vrn::platform::QuoteIdent;
using vrn::platform::Substitute;
using vrn::platform::TSQLiteDatabase;

std::string DatabasePath(const std::string& appPath)
{
    // Plain concatenation, with no separator added: "/opt/app/" gives "/opt/app/vrndb.db3".
    return appPath + kDatabaseFileName;
}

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
    // The keys come first, so every value column is preceded by a comma.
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
    for (const StatementKind kind : kAllKinds)
        db.ExecSQL(CreateTableSql(kind));
}

void CreateIndexes(TSQLiteDatabase& db)
{
    // kKeyCode, kKeyName, kKeyDate and kKeyGroup are positions in KeyColumns.
    const auto keys = KeyColumns();
    const std::string code = QuoteIdent(keys[kKeyCode]);
    const std::string name = QuoteIdent(keys[kKeyName]);
    const std::string date = QuoteIdent(keys[kKeyDate]);
    const std::string group = QuoteIdent(keys[kKeyGroup]);
    for (const StatementKind kind : kAllKinds) {
        const std::string table = QuoteIdent(TableName(kind));
        // No IF NOT EXISTS, so this can run only once per database; a second run fails at the
        // first index that already exists.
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
    // Numbers the placeholders in step with the columns: three columns give "?1, ?2, ?3".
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
        // Sixteen bytes hold any int. Month 1 gives "01" and 11 gives "11"; out-of-range values
        // such as -1 print as they are.
        char text[16];
        std::snprintf(text, sizeof text, "%02d", month);
        return text;
    }
    }
}

namespace {

// The pattern with the path for %1 and the system's reason for the last failure for %2.
std::string SystemError(std::string_view pattern, const std::string& path)
{
    // Reads errno when it is called, so it must run right after the failing call, before anything
    // else can change errno.
    return Substitute(pattern, {path, std::strerror(errno)});
}

// A new empty file next to the target, created exclusively. An empty file is a valid
// empty SQLite database, which TSQLiteDatabase then opens like any existing file.
std::string CreateTemporaryFile(const std::string& target)
{
    // Tries "<target>.tmp<pid>", then "-1" through "-99" appended to it. Only EEXIST moves on to
    // the next name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target + ".tmp" + std::to_string(::getpid());
        if (attempt > 0)
            path.append(1, '-').append(std::to_string(attempt));
        // O_EXCL makes the open fail rather than reuse a file that already exists.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw EDatabaseFileError(SystemError("cannot create %1: %2", path));
    }
    throw EDatabaseFileError(Substitute("cannot create a temporary file next to %1", {target}));
}

void RemoveTemporaryFiles(const std::string& path)
{
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
}

// Flush the finished file before it takes the target's name.
void SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EDatabaseFileError(SystemError("cannot open %1: %2", path));
    // The descriptor is closed before the result is checked, so it is never leaked.
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw EDatabaseFileError(SystemError("cannot write %1: %2", path));
}

void Fill(const std::string& path, const std::function<void(TSQLiteDatabase&)>& fill)
{
    // The database closes when Fill returns, so SyncFile and the rename act on a closed file.
    TSQLiteDatabase db(path);
    // The file is private until renamed; on any failure it is deleted, so the journal
    // needs only to serve a rollback, not a crash.
    db.ExecSQL("PRAGMA journal_mode = MEMORY");
    // Safe only because SyncFile flushes the whole file before the rename.
    db.ExecSQL("PRAGMA synchronous = OFF");
    // A negative cache size is in KiB: 64 MiB.
    db.ExecSQL("PRAGMA cache_size = -65536");
    CreateTables(db);
    // With no fill the file holds empty tables that already have their indexes.
    if (fill)
        fill(db);
    // Indexes built once over the finished tables are faster than kept up row by row.
    CreateIndexes(db);
}

} // namespace

void BuildDatabaseFile(
    const std::string& path, bool replace, const std::function<void(TSQLiteDatabase&)>& fill)
{
    if (path.empty())
        throw EDatabaseFileError("no database path given");
    struct stat st { };
    // A failed stat means no target, and the build goes on. A directory is refused even when
    // replace is set.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw EDatabaseFileError(Substitute("%1 is a directory", {path}));
        if (!replace)
            throw EDatabaseFileError(Substitute("%1 already exists (use --force to replace it)", {path}));
    }
    const std::string temporary = CreateTemporaryFile(path);
    try {
        Fill(temporary, fill);
        SyncFile(temporary);
        // The temporary file is in the target's folder, so the rename stays on one filesystem and
        // replaces any existing target in one step.
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            throw EDatabaseFileError(SystemError("cannot rename the new database to %1: %2", path));
    } catch (const vrn::platform::ESQLiteException& e) {
        RemoveTemporaryFiles(temporary);
        throw EDatabaseFileError(std::string("database error: ") + e.what());
    } catch (...) {
        // EDatabaseFileError from SyncFile or the rename, and any other exception, is rethrown
        // unchanged after the cleanup.
        RemoveTemporaryFiles(temporary);
        throw;
    }
}

} // namespace vrn::statements
