// The running executable's path, the folder of a file name, a file-existence check and a
// small-file read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrn::platform {

// Full path of the running executable, the file system's bytes as they are. Paths of the
// program folder are kept so and never pass through text: a folder named in another code page
// (GBK bytes, as an archive from Windows unpacks) holds bytes that are no UTF-8.
std::string ExecutablePath();

// Tests pretend to run from another file; an empty path restores the real one.
void SetExecutablePathForTesting(std::string path);

// The folder part of a file name, up to and including the last "/", with "/" appended
// when that text does not already end in one.
std::string FolderOfFile(std::string_view fileName);

bool FileExists(const std::string& path);

// The whole content of a regular file of at most maxBytes, or nothing: missing, unreadable,
// larger, or no regular file. A FIFO or a device in the file's place is never waited on.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace vrn::platform
