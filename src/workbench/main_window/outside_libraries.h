// The C entry points of the guide, import and indicator libraries, as the workbench calls them.
#pragma once

// Exports of the libraries the workbench binds at load time: the two outside libraries
// (libvrn_guide.so, libvrn_importdata.so) and the indicator plug-in (libvrn_model.so).
// Every text crosses as zero-terminated GBK; a missing library or name stops the program
// at load time, before any of our code runs.
extern "C" {

// Runs the guide; gives a list of line-item labels, each followed by ";", or null. The
// memory stays the library's.
const char* show_guide(const char* programDir) noexcept;

// Each imports one downloaded statement file into vrndb.db3 of the program folder.
void import_balancesheet_163(const char* programDir) noexcept;
void import_income_163(const char* programDir) noexcept;
void import_cashflow_163(const char* programDir) noexcept;
void import_balancesheet_sina(const char* programDir) noexcept;
void import_income_sina(const char* programDir) noexcept;
void import_cashflow_sina(const char* programDir) noexcept;
// Explains how to obtain the statement files.
void import_how(const char* programDir) noexcept;

// Runs the indicator window modally; the returned text is empty and ignored.
const char* show_model(const char* programDir, const char* skinNo, const char* stockCode) noexcept;
}
