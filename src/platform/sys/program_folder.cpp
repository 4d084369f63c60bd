/*
 * Finds the executable's path from /proc/self/exe or a test override, takes the folder part of
 * names, and reads small regular files without blocking. QtFileName gives Qt a name for a byte
 * path. When the whole path would not survive Qt's decoding, it opens the folder itself and names
 * the file through /proc/self/fd, so Qt reaches the same bytes. The object owns that descriptor
 * until it is destroyed.
 */
#include "platform/sys/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <utility>

namespace vrn::platform {

namespace {
std::string& overridePath()
{
    static std::string path;
    return path;
}
} // namespace

std::string ExecutablePath()
{
    if (!overridePath().empty())
        return overridePath();
    char buf[PATH_MAX];
    // readlink adds no terminator, so n is used as the length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

void SetExecutablePathForTesting(std::string path)
{
    overridePath() = std::move(path);
}

std::string FolderOfFile(std::string_view fileName)
{
    const size_t slash = fileName.rfind('/');
    // For example, "/opt/app/run" gives "/opt/app/", and a name without "/" gives "/".
    std::string folder(slash == std::string_view::npos ? std::string_view{} : fileName.substr(0, slash + 1));
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool FileExists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> data;
    struct stat st { };
    // Files already larger than the limit are refused here, before any read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= maxBytes) {
        data.emplace();
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0 && data->size() + static_cast<std::size_t>(n) <= maxBytes) {
                data->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                data.reset(); // a read error, or the file grew past the limit
                break;
            }
        }
    }
    ::close(fd);
    return data;
}

namespace {
bool SurvivesQt(const std::string& name)
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    // A name survives when decoding it to QString and encoding it back yields the same bytes.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}
} // namespace

QtFileName::QtFileName(const std::string& path)
{
    if (SurvivesQt(path)) {
        name_ = QFile::decodeName(QByteArray::fromStdString(path));
        return;
    }
    // For example, "/a/b" gives folder "/a" and base "b", "/b" gives "/", and "b" gives ".".
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // When the last component itself does not survive, name_ stays empty.
    if (!SurvivesQt(base))
        return;
    // The descriptor stays open while the object lives, because the /proc/self/fd/N path names the
    // folder only while N is open.
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ >= 0)
        name_ = QStringLiteral("/proc/self/fd/%1/").arg(folder_)
            + QFile::decodeName(QByteArray::fromStdString(base));
}

QtFileName::~QtFileName()
{
    if (folder_ >= 0)
        ::close(folder_);
}

} // namespace vrn::platform
