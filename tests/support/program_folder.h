// ProgramFolder, MessageBoxRecorder and ExitRecorder: a test's program folder, boxes and exits.
#pragma once

#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/ui/message_box.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::test {

// A temporary program folder with a real vrndb.db3 made with the statement schema. It becomes AppPath for the
// test's lifetime.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withDatabase = true);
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

// Records every message box and answers it; installs itself as the hook while alive.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = vrn::platform::IDOK);
    ~MessageBoxRecorder();
    std::vector<vrn::platform::MessageBoxRequest> boxes;
    std::vector<int> answers; // answered in order; then `answer`
    int answer;
};

// Replaces the process exit; records the code.
class ExitRecorder {
public:
    ExitRecorder();
    ~ExitRecorder();
    std::vector<int> codes;
};

// Makes a file read-only for this process, root included (there through the file system's
// immutable flag). False when that cannot be done here; the file is then left as it was.
bool MakeFileReadOnly(const std::string& path);
// Undoes MakeFileReadOnly.
void MakeFileWritable(const std::string& path);

// Makes every exit that no ExitRecorder expects a test failure (the test main installs it).
void InstallUnexpectedExitHook();

// Makes every message box that no hook of the test answers a test failure naming the box, and
// answers it without showing it: Cancel where there is one, else No, else OK (the test main
// installs it).
void InstallUnexpectedMessageBoxHook();

} // namespace vrn::test
