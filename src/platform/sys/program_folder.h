// The running executable's path, the folder of a file name and a file-existence check.
#pragma once

#include <string>
#include <string_view>

namespace vrn::platform {

// Full path of the running executable (UTF-8).
std::string ExecutablePath();

// Tests pretend to run from another file; an empty path restores the real one.
void SetExecutablePathForTesting(std::string path);

// The folder part of a file name, up to and including the last "/", with "/" appended
// when that text does not already end in one.
std::string FolderOfFile(std::string_view fileName);

bool FileExists(const std::string& path);

} // namespace vrn::platform
