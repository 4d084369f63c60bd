#include "platform/sys/file_replace.h"

#include <QFileInfo>
#include <QSaveFile>
#include <vector>

namespace vrn::platform {

bool ReplaceFileContents(const std::string& path, std::string_view content)
{
    const QString fileName = QString::fromStdString(path);
    const bool existed = QFileInfo::exists(fileName);
    QSaveFile file(fileName);
    // No fallback to a direct write: that would defeat the point of the temporary file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content.data(), static_cast<qint64>(content.size()))
        != static_cast<qint64>(content.size())) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    if (!existed
        && content.substr(0, 4)
            == std::string_view("\x7f"
                                "ELF",
                4)) {
        QFile::setPermissions(fileName,
            QFile::permissions(fileName) | QFileDevice::ExeOwner | QFileDevice::ExeUser
                | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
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
