/*
 * Tests resource lookup by name. LoadResource and ResourceExists match names regardless of letter
 * case, with or without an extension, and give exact EResNotFound messages. ResourceNames lists
 * the stored file names in their own case. Expected bytes are read directly from the ":/vrn/" Qt
 * resource path. The last test passes a temporary directory as the root to cover any root,
 * ambiguous names and a missing root.
 */
#include "platform/gfx/resources.h"

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gfx_errors.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace vrn::platform;

namespace {

// On failure EXPECT lets the read go on and return an empty array, which the caller's ASSERT_FALSE
// then reports.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(LoadResource, FindsNamesWhateverTheirLetterCase)
{
    struct Case {
        const char* name;
        const char* file;
    };
    // Names in any case, with or without an extension, resolve to one file; "backbmp2.BMP" shows
    // that the extension's case is ignored too.
    const Case cases[] = {
        {"backbmp1", "BACKBMP1.bmp"},
        {"BACKBMP1", "BACKBMP1.bmp"},
        {"BackBmp3", "BACKBMP3.bmp"},
        {"backbmp2.BMP", "BACKBMP2.bmp"},
        {"close_normal", "Close_Normal.png"},
        {"CLOSE_HOVER", "Close_Hover.png"},
        {"Restore_Down.png", "Restore_Down.png"},
        {"mAx_nOrMaL", "Max_Normal.png"},
    };
    for (const Case& c : cases) {
        const QByteArray want = ReadFile(QStringLiteral(":/vrn/") + QString::fromLatin1(c.file));
        ASSERT_FALSE(want.isEmpty()) << c.file;
        EXPECT_EQ(LoadResource(QString::fromLatin1(c.name)), want) << c.name;
        EXPECT_TRUE(ResourceExists(QString::fromLatin1(c.name))) << c.name;
    }
}

TEST(LoadResource, UnknownNamesRaiseResourceNotFound)
{
    // A bare prefix, a wrong extension, a doubled extension and the empty name all fail. The
    // message quotes the name as given, so the empty name yields two spaces.
    for (const char* name : {"backbmp4", "backbmp", "BACKBMP1.png", "bmp", "", "Close_Normal.png.png"}) {
        EXPECT_FALSE(ResourceExists(QString::fromLatin1(name))) << name;
        try {
            LoadResource(QString::fromLatin1(name));
            ADD_FAILURE() << name << " was found";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(std::string(e.what()), "Resource " + std::string(name) + " not found");
        }
    }
    TBitmap bmp;
    // TBitmap::LoadFromResourceName lets EResNotFound through rather than wrapping it.
    EXPECT_THROW(bmp.LoadFromResourceName(QStringLiteral("backbmp9")), EResNotFound);
}

TEST(LoadResource, CarriesEveryPictureOfTheSkinnedWindows)
{
    const QStringList names = ResourceNames();
    for (const char* name : {"BACKBMP1.bmp", "BACKBMP2.bmp", "BACKBMP3.bmp", "Min_Normal.png",
             "Min_Hover.png", "Min_Down.png", "Max_Normal.png", "Max_Hover.png", "Max_Down.png",
             "Restore_Normal.png", "Restore_Hover.png", "Restore_Down.png", "Close_Normal.png",
             "Close_Hover.png", "Close_Down.png", "MAINICON16.png", "MAINICON32.png"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    TBitmap bmp;
    bmp.LoadFromResourceName(QStringLiteral("backbmp2"));
    EXPECT_EQ(bmp.Width(), 649);
    EXPECT_EQ(bmp.Height(), 112);
}

TEST(LoadResource, WorksOnAnyRootAndRefusesAmbiguousNames)
{
    const vrn::test::TempDir dir;
    vrn::test::WriteAll(dir.File("Picture.png"), "png bytes");
    vrn::test::WriteAll(dir.File("picture.BMP"), "bmp bytes");
    vrn::test::WriteAll(dir.File("Other.png"), "other");
    // The root is given without a trailing slash, so LoadResource must add the separator itself.
    const QString root = QString::fromStdString(dir.Path().string()); // without a trailing slash
    EXPECT_EQ(LoadResource(QStringLiteral("OTHER"), root), QByteArray("other"));
    EXPECT_EQ(LoadResource(QStringLiteral("picture.png"), root), QByteArray("png bytes"));
    EXPECT_EQ(LoadResource(QStringLiteral("Picture.bmp"), root), QByteArray("bmp bytes"));
    try {
        // Without an extension "picture" matches both Picture.png and picture.BMP, so lookup
        // refuses it rather than choosing one.
        LoadResource(QStringLiteral("picture"), root);
        ADD_FAILURE() << "ambiguous name accepted";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Resource picture is ambiguous");
    }
    EXPECT_THROW(LoadResource(QStringLiteral("other"), root + QStringLiteral("/missing")), EResNotFound);
}
