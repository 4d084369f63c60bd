// The exports of libvrn_importdata.so, declared once for the library that defines them and for
// the workbench that calls them, so that the two cannot disagree on their types.
#pragma once

// Texts cross as zero-terminated GBK; the program folder crosses as the file system's bytes.
extern "C" {

// Each imports one downloaded statement file into vrndb.db3 of the program folder.
__attribute__((visibility("default"))) void import_balancesheet_163(const char* programDir) noexcept;
__attribute__((visibility("default"))) void import_income_163(const char* programDir) noexcept;
__attribute__((visibility("default"))) void import_cashflow_163(const char* programDir) noexcept;
__attribute__((visibility("default"))) void import_balancesheet_sina(const char* programDir) noexcept;
__attribute__((visibility("default"))) void import_income_sina(const char* programDir) noexcept;
__attribute__((visibility("default"))) void import_cashflow_sina(const char* programDir) noexcept;
// Explains how to obtain the statement files.
__attribute__((visibility("default"))) void import_how(const char* programDir) noexcept;
}
