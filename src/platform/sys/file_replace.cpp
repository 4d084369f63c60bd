#include "platform/sys/file_replace.h"

#include <sys/stat.h>

#include <QSaveFile>
#include <vector>

#include "platform/sys/program_folder.h"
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

bool ReplaceFileContents(const std::string& path, std::string_view content, FileKind kind)
{
    const QtFileName name(path); // byte for byte, whatever the folder's name
    QSaveFile file(name.Name());
    // No fallback to a direct write: that would defeat the point of the temporary file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The mode is set on the temporary file, before it takes the target's name: the
    // target's own permission bits, or the default ones of the new temporary file.
    struct stat st { };
    const bool replaces = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!replaces && ::fstat(file.handle(), &st) != 0) {
        file.cancelWriting();
        return false;
    }
    const mode_t mode = kind == FileKind::Program ? ProgramMode(st.st_mode) : (st.st_mode & 0777);
    if (::fchmod(file.handle(), mode) != 0) {
        file.cancelWriting();
        return false;
    }
    if (file.write(content.data(), static_cast<qint64>(content.size()))
        != static_cast<qint64>(content.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
