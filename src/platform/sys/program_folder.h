// The running executable's path, the folder of a file name, a file-existence check, a
// small-file read and a name under which Qt reaches a file byte for byte.
#pragma once

#include <QString>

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

// A name under which Qt's file classes reach the file `path` byte for byte. Qt decodes a file
// name as UTF-8 and replaces the bytes that are not; the folder of such a path is opened here
// and reached through its descriptor (/proc/self/fd/N/), which stays open while this object
// lives, so that only the file's own name passes through Qt. Empty when that cannot be done
// (the folder cannot be opened, or the file's own name is no UTF-8), so Qt opens nothing.
class QtFileName {
public:
    explicit QtFileName(const std::string& path);
    ~QtFileName();
    QtFileName(const QtFileName&) = delete;
    QtFileName& operator=(const QtFileName&) = delete;

    const QString& Name() const { return name_; }

private:
    int folder_ = -1;
    QString name_;
};

} // namespace vrn::platform
