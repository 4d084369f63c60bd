/*
 * Makes a temporary program folder the AppPath, optionally holding a statement database built with
 * BuildDatabaseFile, and restores the saved AppPath when it is destroyed. InsertRow, Exec and Dump
 * each open the database file anew, so every call sees what earlier calls wrote. MakeFileReadOnly
 * and MakeFileWritable switch a file between read-only and writable, and for root they also set or
 * clear the file system's immutable flag.
 */
#include "support/program_folder_core.h"

#include "workbench/statements/statement_database.h"

#include "workbench/settings/settings.h"

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrn::test {

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::StatementKind;

ProgramFolder::ProgramFolder(bool withDatabase, const std::string& name)
    : path_(dir_.path().toStdString() + "/" + (name.empty() ? std::string() : name + "/"))
    , savedAppPath_(AppPath)
{
    // AppPath is only set after this check, so a throw here leaves it unchanged.
    if (!dir_.isValid() || (!name.empty() && ::mkdir(path_.c_str(), 0755) != 0))
        throw std::runtime_error("cannot make a temporary program folder");
    AppPath = path_;
    if (withDatabase)
        vrn::statements::BuildDatabaseFile(DatabasePath(), false);
}

ProgramFolder::~ProgramFolder()
{
    // A test that stopped half-way may have left the file immutable, which would keep the
    // temporary folder from going away.
    if (::geteuid() == 0 && std::filesystem::exists(DatabasePath()))
        MakeFileWritable(DatabasePath());
    // Qt's removal cannot name entries whose names are no UTF-8.
    std::error_code ignored;
    std::filesystem::remove_all(dir_.path().toStdString(), ignored);
    // Restores the value AppPath had when this folder was constructed.
    AppPath = savedAppPath_;
}

void ProgramFolder::InsertRow(StatementKind kind, const std::string& code, const std::string& name,
    const std::string& date, const std::string& period, const std::string& group,
    const std::map<std::string, SqlValue>& values)
{
    std::string columns;
    std::string marks;
    std::vector<SqlValue> params;
    // Each column gets a numbered mark, so the first add gives "?1" and the fifth gives "?5". The
    // params are pushed in the same order, so mark n binds params[n-1].
    auto add = [&](std::string_view column, SqlValue value) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += QuoteIdent(column);
        params.push_back(std::move(value));
        marks += '?';
        marks += std::to_string(params.size());
    };
    // The five key columns come first, in the order KeyColumns returns them. The values follow
    // sorted by column name, as std::map iterates them.
    const auto keys = vrn::statements::KeyColumns();
    add(keys[0], code);
    add(keys[1], name);
    add(keys[2], date);
    add(keys[3], period);
    add(keys[4], group);
    for (const auto& [column, value] : values)
        add(column, value);
    TSQLiteDatabase db(DatabasePath());
    db.ExecSQL("INSERT INTO " + QuoteIdent(vrn::statements::TableName(kind)) + " (" + columns + ") VALUES ("
            + marks + ")",
        params);
}

void ProgramFolder::Exec(const std::string& sql, std::initializer_list<SqlValue> params)
{
    TSQLiteDatabase db(DatabasePath());
    db.ExecSQL(sql, params);
}

std::vector<std::vector<std::string>> ProgramFolder::Dump(StatementKind kind)
{
    TSQLiteDatabase db(DatabasePath());
    // Storage classes matter too: 7 and 7.0 read alike as text.
    vrn::platform::TSQLiteTable t
        = db.GetTable("SELECT * FROM " + QuoteIdent(vrn::statements::TableName(kind)) + " ORDER BY rowid");
    std::vector<std::vector<std::string>> rows;
    // A NULL field reads as "<NULL>", so it stays distinct from an empty text.
    for (; !t.Eof(); t.Next()) {
        std::vector<std::string> row;
        for (int c = 0; c < t.ColCount(); ++c)
            row.push_back(t.FieldIsNull(c) ? std::string("<NULL>") : std::string(t.FieldAsString(c)));
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {
bool setImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit changes; the file's other flags are written back as they were
        // read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
} // namespace

bool MakeFileReadOnly(const std::string& path)
{
    if (::chmod(path.c_str(), 0444) != 0)
        return false;
    // A 0444 mode does not stop root, so for root the immutable flag is set as well. If setting it
    // fails, the mode goes back to 0644 before returning false.
    if (::geteuid() == 0 && !setImmutable(path, true)) {
        ::chmod(path.c_str(), 0644);
        return false;
    }
    // Opening the file for writing checks the result. If the open still succeeds, the file is made
    // writable again and the call fails.
    const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        MakeFileWritable(path);
        return false;
    }
    return true;
}

void MakeFileWritable(const std::string& path)
{
    // Only root clears the immutable flag, matching where MakeFileReadOnly sets it; the mode goes
    // back to 0644 in every case.
    if (::geteuid() == 0)
        setImmutable(path, false);
    ::chmod(path.c_str(), 0644);
}

} // namespace vrn::test
