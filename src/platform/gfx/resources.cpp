#include "platform/gfx/resources.h"

#include "platform/gfx/gfx_errors.h"
#include "platform/text/text.h"

#include <QDir>
#include <QFile>

namespace vrn::platform {

namespace {

bool Matches(const QString& fileName, const QString& name)
{
    if (fileName.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && QStringView(fileName).left(dot).compare(name, Qt::CaseInsensitive) == 0;
}

// The one matching file, or an empty text when there is none; two matches are an error
// because the choice would depend on the listing order.
QString FindResource(const QString& name, const QString& root)
{
    QString found;
    if (name.isEmpty())
        return found;
    for (const QString& fileName : ResourceNames(root)) {
        if (!Matches(fileName, name))
            continue;
        if (!found.isEmpty())
            throw EResNotFound(Substitute("Resource %1 is ambiguous", {name.toStdString()}));
        found = fileName;
    }
    return found;
}

QString WithSlash(const QString& root)
{
    return root.endsWith(QLatin1Char('/')) ? root : QString(root + QLatin1Char('/'));
}

} // namespace

QStringList ResourceNames(const QString& root)
{
    QStringList names = QDir(root).entryList(QDir::Files, QDir::Name);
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
    QFile file(WithSlash(root) + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(Substitute("Resource %1 not found", {name.toStdString()}));
    return file.readAll();
}

} // namespace vrn::platform
