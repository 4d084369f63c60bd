// ReplaceFileContents and PathInsideFolder: atomic, checked file replacement and safe names in a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrn::platform {

// What an installed file is for, which decides its mode.
enum class FileKind {
    Data, // read, never run: keeps the mode of the file it replaces
    Program, // run or loaded: gets execute rights wherever it may be read
};

// Program for content that the system runs or loads (an ELF file, a "#!" script) and for a
// shared library's name ("libx.so", "libx.so.1"); Data otherwise.
FileKind KindOfFile(std::string_view name, std::string_view content);

// What a replacement takes over from the file it replaces, besides the kind's mode rule.
struct ReplaceOptions {
    // The bits of the replaced file's mode (or of a new file's default mode) that are kept.
    unsigned keptModeBits = 0777;
    // The replaced file's owner and group, where this process may give them away.
    bool keepOwner = false;
};

// Writes content to a new temporary file in the target's folder (for a link: the folder of
// the file it leads to) and puts it in the target's place in one rename, so that an
// interrupted or failed write leaves an installed file as it was. Every write, the sync to
// the disk and the close are checked before the rename: a full disk or a file-size limit
// fails the replacement instead of installing a cut file. The temporary file gets its final
// mode before it takes the target's name: an existing target's permission bits, or the
// default ones for a new file, and for a program also execute rights wherever the file may
// be read, whatever mode an older file had; so the name never shows a program that cannot
// run. False when anything failed: the target is then unchanged and no temporary file is
// left.
bool ReplaceFileContents(
    const std::string& path, std::string_view content, FileKind kind, const ReplaceOptions& options = {});

// The full path of a file name relative to folder (which ends in "/"), or nothing when the
// name could lead elsewhere: empty, absolute, with a drive ("C:") or a share ("\\host"),
// climbing above the folder through "..", naming a folder (trailing separator) or holding
// control characters. "\" counts as a separator like "/"; the result uses "/".
std::optional<std::string> PathInsideFolder(const std::string& folder, std::string_view name);

} // namespace vrn::platform
