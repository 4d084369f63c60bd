/*
 * Writes each generated picture into the folder named by the single argument, creating the folder
 * first and printing each file's name and size. It returns 2 on wrong usage and 1 when the folder
 * or a file cannot be made, stopping at the first file that fails.
 */
#include "picture_generator.h"

#include <QDir>
#include <QFile>
#include <cstdio>

// Writes the resource pictures into the folder given as the only argument.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrn_picgen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const auto& picture : vrn::picgen::GeneratePictures()) {
        QFile file(QDir(folder).filePath(picture.fileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(picture.bytes) != picture.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf(
            "%s (%lld bytes)\n", qPrintable(picture.fileName), static_cast<long long>(picture.bytes.size()));
    }
    return 0;
}
