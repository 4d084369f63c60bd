// ProgramFolder and read-only files: a test's program folder with a real database (Qt Core part).
#pragma once

#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "support/gbk_folder_name.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::test {

// A temporary program folder with a real vrndb.db3 made with the statement schema. It becomes AppPath for the
// test's lifetime. With a name, the program folder is a folder of exactly that name (bytes) in
// the temporary one.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withDatabase = true, const std::string& name = {});
    ~ProgramFolder();

    const std::string& Path() const { return path_; } // ends in "/"
    std::string File(const std::string& name) const { return path_ + name; }
    std::string DatabasePath() const { return File(vrn::statements::kDatabaseFileName); }

    // One statement row: key texts and the values by column name (others NULL).
    void InsertRow(vrn::statements::StatementKind kind, const std::string& code, const std::string& name,
        const std::string& date, const std::string& period, const std::string& group,
        const std::map<std::string, vrn::platform::SqlValue>& values = {});

    void Exec(const std::string& sql, std::initializer_list<vrn::platform::SqlValue> params = {});

    // Every row of a table as text, for byte-for-byte comparisons.
    std::vector<std::vector<std::string>> Dump(vrn::statements::StatementKind kind);

private:
    QTemporaryDir dir_;
    std::string path_;
    std::string savedAppPath_;
};

// Makes a file read-only for this process, root included (there through the file system's
// immutable flag). False when that cannot be done here; the file is then left as it was.
bool MakeFileReadOnly(const std::string& path);
// Undoes MakeFileReadOnly.
void MakeFileWritable(const std::string& path);

} // namespace vrn::test
