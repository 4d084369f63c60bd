#include "platform/sys/program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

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

} // namespace vrn::platform
