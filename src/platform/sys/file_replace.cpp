#include "platform/sys/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/sys/system.h"

namespace vrn::platform {

FileKind KindOfFile(std::string_view name, std::string_view content)
{
    if (content.starts_with("\x7f"
                            "ELF")
        || content.starts_with("#!"))
        return FileKind::Program;
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // "libx.so" and the versioned "libx.so.1.2" that the loader also takes.
    for (std::size_t so = base.find(".so", 1); so != std::string_view::npos; so = base.find(".so", so + 1)) {
        const std::string_view rest = base.substr(so + 3);
        if (rest.empty()
            || (rest.front() == '.' && rest.find_first_not_of("0123456789.") == std::string_view::npos))
            return FileKind::Program;
    }
    return FileKind::Data;
}

namespace {

// The file that a replacement of path replaces: a link's final target, so that the link
// stays and leads to the new file; the path itself when it is no link or leads nowhere.
std::string ReplacedFile(const std::string& path)
{
    struct stat lst { };
    if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string target = real;
    std::free(real);
    return target;
}

// A new file beside target, created exclusively; -1 when none can be made.
int CreateTemporaryFile(const std::string& target, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".~tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Every byte, through short writes; false on the first write that fails (a full disk, a
// file-size limit) or that makes no progress.
bool WriteEveryByte(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is already visible
        ::close(fd);
    }
}

} // namespace

bool ReplaceFileContents(
    const std::string& path, std::string_view content, FileKind kind, const ReplaceOptions& options)
{
    if (path.empty())
        return false;
    const std::string target = ReplacedFile(path);
    std::string temporary;
    const int fd = CreateTemporaryFile(target, temporary);
    if (fd < 0)
        return false;
    // The mode is set on the temporary file, before it takes the target's name: the
    // target's own permission bits, or the default ones of the new temporary file.
    struct stat st { };
    const bool replaces = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool ok = replaces || ::fstat(fd, &st) == 0;
    const unsigned kept = st.st_mode & options.keptModeBits;
    ok = ok && ::fchmod(fd, kind == FileKind::Program ? ProgramMode(kept) : kept) == 0;
    if (ok && replaces && options.keepOwner && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only root may give a file away; an owner change is not worth a failure.
    }
    ok = ok && WriteEveryByte(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

std::optional<std::string> PathInsideFolder(const std::string& folder, std::string_view name)
{
    if (name.empty() || folder.empty())
        return std::nullopt;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    const auto isSep = [](char c) { return c == '/' || c == '\\'; };
    if (isSep(name.front()))
        return std::nullopt; // absolute, or a share
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt; // a drive
    if (isSep(name.back()))
        return std::nullopt;

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSep(name[i])) {
            const std::string_view part = name.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == ".")
                continue;
            if (part == "..") {
                if (parts.empty())
                    return std::nullopt;
                parts.pop_back();
                continue;
            }
            parts.push_back(part);
        }
    }
    if (parts.empty())
        return std::nullopt;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            path += '/';
        path += parts[i];
    }
    return path;
}

} // namespace vrn::platform
