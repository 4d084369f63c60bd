#include "platform/gfx/resources.h"

#include "platform/gfx/gfx_errors.h"
#include "platform/text/text.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <map>
#include <mutex>
#include <utility>

namespace vrn::platform {

namespace {

bool Matches(const QString& fileName, const QString& name)
{
    if (fileName.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && QStringView(fileName).left(dot).compare(name, Qt::CaseInsensitive) == 0;
}

QStringList UnsortedNames(const QString& root);

// The one matching file, or an empty text when there is none; two matches are an error
// because the choice would depend on the listing order.
QString FindResource(const QString& name, const QString& root)
{
    QString found;
    if (name.isEmpty())
        return found;
    for (const QString& fileName : UnsortedNames(root)) {
        if (!Matches(fileName, name))
            continue;
        if (!found.isEmpty())
            throw EResNotFound(Substitute("Resource %1 is ambiguous", {name.toStdString()}));
        found = fileName;
    }
    return found;
}

// A folder (or file) of Qt resources, listed through the resource tree itself: a directory listing
// would build file information for every entry, and the pictures are looked up by name
// dozens of times while the first window is made.
class ResourceFolder : public QResource {
public:
    explicit ResourceFolder(const QString& path)
        : QResource(path)
    {
    }

    bool IsFile() const { return isValid() && isFile(); }

    // The names of its files, hidden ones (".name") left out as a directory listing does.
    // Which of its entries are files is known from the last listing of the same entries.
    QStringList FileNames() const
    {
        if (!isValid() || !isDir())
            return {};
        const QStringList entries = children();
        static std::mutex guard;
        static std::map<QString, std::pair<QStringList, QStringList>> known; // entries, files
        const std::lock_guard<std::mutex> lock(guard);
        auto& [knownEntries, files] = known[absoluteFilePath()];
        if (knownEntries != entries) {
            files.clear();
            const QString folder = absoluteFilePath() + QLatin1Char('/');
            for (const QString& entry : entries) {
                if (!entry.startsWith(QLatin1Char('.')) && ResourceFolder(folder + entry).isFile())
                    files.append(entry);
            }
            knownEntries = entries;
        }
        return files;
    }
};

QString WithSlash(const QString& root)
{
    return root.endsWith(QLatin1Char('/')) ? root : QString(root + QLatin1Char('/'));
}

bool IsResourceRoot(const QString& root)
{
    return root.startsWith(QLatin1Char(':'));
}

// A lookup finds the same one match in any order, and need not sort.
QStringList UnsortedNames(const QString& root)
{
    return IsResourceRoot(root) ? ResourceFolder(root).FileNames()
                                : QDir(root).entryList(QDir::Files, QDir::Name);
}

} // namespace

QStringList ResourceNames(const QString& root)
{
    QStringList names = UnsortedNames(root);
    names.sort(Qt::CaseSensitive);
    return names;
}

bool ResourceExists(const QString& name, const QString& root)
{
    return !FindResource(name, root).isEmpty();
}

QByteArray LoadResource(const QString& name, const QString& root)
{
    const QString fileName = FindResource(name, root);
    if (fileName.isEmpty())
        throw EResNotFound(Substitute("Resource %1 not found", {name.toStdString()}));
    const QString path = WithSlash(root) + fileName;
    if (IsResourceRoot(root)) {
        // Read from the resource tree itself, without the file engine a QFile would make.
        const ResourceFolder resource(path);
        if (resource.IsFile())
            return resource.uncompressedData();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(Substitute("Resource %1 not found", {name.toStdString()}));
    return file.readAll();
}

} // namespace vrn::platform
