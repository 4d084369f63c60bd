// The export of libvrn_guide.so, declared once for the library that defines it and for the
// workbench that calls it, so that the two cannot disagree on its type.
#pragma once

// Texts cross as zero-terminated GBK; the program folder crosses as the file system's bytes.
extern "C" {

// Runs the guide; gives a list of line-item labels, each followed by ";", or null. The
// memory stays the library's.
__attribute__((visibility("default"))) const char* show_guide(const char* programDir) noexcept;
}
