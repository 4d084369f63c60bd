// LoadResource: the program's named pictures, found among Qt resource files by case-blind name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vrn::platform {

// Resources of the module live as Qt resource files in one folder (default ":/vrn/"), each
// file named by its resource name plus an extension for its kind, "BACKBMP1.bmp" or
// "Close_Normal.png". A resource name is matched without regard to letter case against the
// file name without its extension ("backbmp1", "CLOSE_NORMAL") or against the whole file
// name ("backbmp1.BMP").
inline const QString kResourceRoot = QStringLiteral(":/vrn/");

// The bytes of the resource; EResNotFound when none matches or two do.
QByteArray LoadResource(const QString& name, const QString& root = kResourceRoot);
bool ResourceExists(const QString& name, const QString& root = kResourceRoot);
// The file names under root, sorted.
QStringList ResourceNames(const QString& root = kResourceRoot);

} // namespace vrn::platform
