// The statement import commands: choose a file, read it, ask what is missing, write rows, report.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outside/importdata/statement_file.h"
#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_store.h"

// The import commands behind the library's exports: choose a file, read it, ask for what
// the file does not say, write the rows and report. UTF-8 inside; the exports convert.
namespace vrn::importdata {

// Key texts of the rows a file becomes.
using vrn::statements::CompanyKeys;

// Replaces the rows of keys.code at every report date of `statement` in one transaction
// (BEGIN IMMEDIATE): each date's old row is deleted and the new one inserted with every
// column bound. Any failure rolls the whole file back. Returns the rows written.
int WriteStatementRows(vrn::platform::TSQLiteDatabase& db, vrn::statements::StatementKind kind,
    const CompanyKeys& keys, const ParsedStatement& statement);

// The line of the import report on labels that carry values but name no column: their
// number and the first few of them, then "等"; empty when there are none.
std::string UnknownLabelsNote(const std::vector<std::string>& labels);

// The line of the import report on lines left out because an earlier line of the file
// already gave their line item: their number and the first few labels; empty when none.
std::string RepeatedLabelsNote(const std::vector<std::string>& labels);

// The line of the import report on report dates left out because the file has no value for
// them: their number and the first few, and that their stored rows stay; empty when none.
std::string EmptyDatesNote(const std::vector<std::string>& dates);

// Name and group the company already has in any of the three tables, if it is known.
std::optional<CompanyKeys> FindCompany(vrn::platform::TSQLiteDatabase& db, const std::string& code);

// Imports one statement file of a portal into the database in programFolder (the file
// system's bytes, with or without its trailing separator). Creates vrndb.db3 with its tables
// when it is missing. Every outcome is reported in a message box; nothing throws.
void ImportStatementFile(
    Portal portal, vrn::statements::StatementKind kind, const std::string& programFolder);

// The message box that explains where the two portals offer their statement files.
void ShowImportHow();
QString ImportHowText();

// Seams. The file chooser gets caption and name filter and returns the chosen path, or
// nullopt when the user cancelled. The prompt gets caption, label and proposed text and
// returns the typed text, or nullopt when cancelled. Empty functions restore the dialogs.
using FileChooser = std::function<std::optional<QString>(const QString& caption, const QString& filter)>;
using TextPrompt = std::function<std::optional<QString>(
    const QString& caption, const QString& label, const QString& initial)>;
void SetFileChooserForTesting(FileChooser chooser);
void SetTextPromptForTesting(TextPrompt prompt);

} // namespace vrn::importdata
