// ReplaceFileContents and PathInsideFolder: atomic file replacement and safe names in a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrn::platform {

// Writes content to a temporary file in the target's folder, then renames it over the
// target, so that an interrupted or failed write leaves an installed file as it was.
// An existing target keeps its permissions; a new file that is a program (ELF) is made
// executable. False when anything failed (the target is then unchanged).
bool ReplaceFileContents(const std::string& path, std::string_view content);

// The full path of a file name relative to folder (which ends in "/"), or nothing when the
// name could lead elsewhere: empty, absolute, with a drive ("C:") or a share ("\\host"),
// climbing above the folder through "..", naming a folder (trailing separator) or holding
// control characters. "\" counts as a separator like "/"; the result uses "/".
std::optional<std::string> PathInsideFolder(const std::string& folder, std::string_view name);

} // namespace vrn::platform
