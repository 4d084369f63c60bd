// The export of the indicator plug-in libvrn_model.so, declared once for the library that
// defines it and for the workbench that calls it, so that the two cannot disagree on its type.
#pragma once

// Texts cross as zero-terminated GBK; the program folder crosses as the file system's bytes.
extern "C" {

// Runs the indicator window modally; the returned text is empty and ignored.
__attribute__((visibility("default"))) const char* show_model(
    const char* programDir, const char* skinNo, const char* stockCode) noexcept;
}
