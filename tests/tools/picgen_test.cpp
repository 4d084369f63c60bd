/*
 * Tests for the picture generator. Its output must be the same on every run, and identical both to
 * the resources compiled into the programs and to the skin files kept on disk. The generated BMP
 * and PNG bytes are decoded through the platform's own image classes. The tests then check sizes,
 * average colours, glyph placement on the caption buttons, the program icon, the toolbar icons,
 * and the PNG encoder's handling of bad and large input.
 */
#include "picture_generator.h"

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_image.h"
#include "platform/gfx/resources.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace vrn::platform;

namespace {

std::map<QString, QByteArray> Generated()
{
    // Keyed by file name. A repeated name would keep only its last picture, which the count check
    // in the first test would catch.
    std::map<QString, QByteArray> out;
    for (auto& p : vrn::picgen::GeneratePictures())
        out[p.fileName] = p.bytes;
    return out;
}

TPNGObject Png(const QByteArray& bytes)
{
    TPNGObject png;
    png.LoadFromBytes(bytes);
    return png;
}

// Rows [first, last] that hold a glyph pixel: opaque, and white on a tile or dark where the
// glyph lies on the caption (the separator line in the first column left out).
std::pair<int, int> GlyphRows(const TPNGObject& png, bool onTile)
{
    // Both stay -1 when no pixel matches.
    int first = -1, last = -1;
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 1; x < png.Width(); ++x) {
            const QRgb p = png.PixelRGBA(x, y);
            // On a tile the glyph is pure white; on the caption it is any dark colour under the
            // thresholds.
            const bool glyph = onTile ? qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255
                                      : qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 100;
            if (qAlpha(p) == 255 && glyph) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
    return {first, last};
}

} // namespace

TEST(PictureGenerator, IsReproducibleAndMatchesTheCarriedFiles)
{
    const auto first = Generated();
    const auto second = Generated();
    // Both runs give 27 files with identical bytes.
    ASSERT_EQ(first.size(), 27u);
    EXPECT_EQ(first, second);
    for (const auto& [name, bytes] : first) {
        // The copy compiled into the programs and the committed file.
        EXPECT_EQ(LoadResource(name), bytes) << name.toStdString();
        // VRN_RESOURCES_SKIN_DIR names the folder of the files kept on disk.
        QFile committed(QDir(QStringLiteral(VRN_RESOURCES_SKIN_DIR)).filePath(name));
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(committed.readAll(), bytes) << name.toStdString();
    }
    // The resource count equals the file count, so no resource exists that the generator does not
    // make.
    EXPECT_EQ(ResourceNames().size(), static_cast<qsizetype>(first.size()));
}

TEST(PictureGenerator, SkinPicturesHaveTheirSizeAndExactAverage)
{
    const auto files = Generated();
    for (const auto& target : vrn::picgen::SkinTargets()) {
        TBitmap bmp;
        bmp.LoadFromBytes(files.at(QString::fromLatin1(target.name) + QStringLiteral(".bmp")));
        ASSERT_EQ(bmp.Width(), target.width) << target.name;
        ASSERT_EQ(bmp.Height(), target.height) << target.name;
        std::int64_t sum[3] = {0, 0, 0};
        // Channel sums by byte position: i%3 of 0 is counted as blue, 1 as green and 2 as red.
        for (std::size_t i = 0; i < bmp.Bits().size(); ++i)
            sum[i % 3] += bmp.Bits()[i];
        const std::int64_t n = std::int64_t{target.width} * target.height;
        // Integer division truncates, so each average must match the target exactly after
        // truncation.
        EXPECT_EQ(sum[2] / n, target.red) << target.name;
        EXPECT_EQ(sum[1] / n, target.green) << target.name;
        EXPECT_EQ(sum[0] / n, target.blue) << target.name;
        // A skin picture, not a flat fill.
        int distinct = 0;
        // One flag for each possible 24-bit pixel value, so each distinct colour is counted once.
        std::vector<bool> seen(1 << 24);
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (!seen[bmp.Pixel(x, y)]) {
                    seen[bmp.Pixel(x, y)] = true;
                    ++distinct;
                }
        EXPECT_GT(distinct, 500) << target.name;
    }
}

TEST(PictureGenerator, CaptionButtonsHaveTheirSizesAndLooks)
{
    const auto files = Generated();
    struct Case {
        const char* name;
        int w, h;
        bool tile; // an opaque tile, else a transparent ground
    };
    const Case cases[] = {
        {"Min_Normal", 30, 19, false},
        {"Max_Normal", 30, 22, false},
        {"Restore_Normal", 30, 19, false},
        {"Close_Normal", 33, 19, false},
        {"Min_Hover", 30, 19, true},
        {"Max_Hover", 30, 22, true},
        {"Restore_Hover", 30, 19, true},
        {"Min_Down", 30, 19, true},
        {"Max_Down", 30, 22, true},
        {"Restore_Down", 30, 19, true},
        {"Close_Hover", 33, 19, true},
        {"Close_Down", 33, 19, true},
    };
    for (const Case& c : cases) {
        const TPNGObject png = Png(files.at(QString::fromLatin1(c.name) + QStringLiteral(".png")));
        ASSERT_EQ(png.Width(), c.w) << c.name;
        ASSERT_EQ(png.Height(), c.h) << c.name;
        // Top-right corner: fully opaque on a tile, fully transparent on the plain ground.
        const QRgb corner = png.PixelRGBA(c.w - 1, 0);
        EXPECT_EQ(qAlpha(corner), c.tile ? 255 : 0) << c.name;
        EXPECT_NE(GlyphRows(png, c.tile).first, -1)
            << c.name << (c.tile ? " has no white glyph" : " has no dark glyph");
        if (!c.tile) {
            // The dark separator line at the left edge.
            const QRgb sep = png.PixelRGBA(0, c.h / 2);
            EXPECT_GT(qAlpha(sep), 0) << c.name;
            EXPECT_LT(qRed(sep) + qGreen(sep) + qBlue(sep), 3 * 128) << c.name;
        }
    }
    // Red close tiles, identical for hover and press; blue tiles elsewhere, darker when pressed.
    EXPECT_EQ(files.at(QStringLiteral("Close_Hover.png")), files.at(QStringLiteral("Close_Down.png")));
    // Pixel (1,1) lies on the tile's background, away from the glyph.
    const QRgb red = Png(files.at(QStringLiteral("Close_Hover.png"))).PixelRGBA(1, 1);
    EXPECT_GT(qRed(red), qBlue(red) + 100);
    for (const char* glyph : {"Min", "Max", "Restore"}) {
        const QString g = QString::fromLatin1(glyph);
        const TPNGObject hover = Png(files.at(g + QStringLiteral("_Hover.png")));
        const TPNGObject down = Png(files.at(g + QStringLiteral("_Down.png")));
        const QRgb h = hover.PixelRGBA(1, 1), d = down.PixelRGBA(1, 1);
        EXPECT_GT(qBlue(h), qRed(h) + 100) << glyph;
        // The pressed tile is darker in blue plus green than the hover tile.
        EXPECT_LT(qBlue(d) + qGreen(d), qBlue(h) + qGreen(h)) << glyph;
        // The pressed glyph sits one row lower.
        const auto hoverRows = GlyphRows(hover, true), downRows = GlyphRows(down, true);
        EXPECT_EQ(downRows.first, hoverRows.first + 1) << glyph;
        EXPECT_EQ(downRows.second, hoverRows.second + 1) << glyph;
    }
}

TEST(PictureGenerator, ProgramIconInTwoSizes)
{
    const auto files = Generated();
    for (int size : {16, 32}) {
        const TPNGObject png = Png(files.at(QStringLiteral("MAINICON%1.png").arg(size)));
        EXPECT_EQ(png.Width(), size);
        EXPECT_EQ(png.Height(), size);
        // The corner pixel is fully transparent, the centre fully opaque.
        EXPECT_EQ(qAlpha(png.PixelRGBA(0, 0)), 0) << "rounded corner";
        EXPECT_EQ(qAlpha(png.PixelRGBA(size / 2, size / 2)), 255);
    }
}

TEST(PictureGenerator, ToolbarPicturesAreDistinctIconsOnATransparentGround)
{
    const auto files = Generated();
    std::vector<QByteArray> seen;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("TOOLBAR%1.png").arg(i);
        // Each of the ten toolbar files exists.
        ASSERT_EQ(files.count(name), 1u) << name.toStdString();
        const QByteArray& bytes = files.at(name);
        const TPNGObject png = Png(bytes);
        ASSERT_EQ(png.Width(), 63) << i;
        ASSERT_EQ(png.Height(), 50) << i;
        for (QPoint corner : {QPoint(0, 0), QPoint(62, 0), QPoint(0, 49), QPoint(62, 49)})
            EXPECT_EQ(qAlpha(png.PixelRGBA(corner.x(), corner.y())), 0) << i;
        // The drawing keeps clear of the edges, so the button never cuts it off, and it is an
        // icon of a fair size rather than a speck.
        int opaque = 0, left = 63, right = -1, top = 50, bottom = -1;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 63; ++x)
                if (qAlpha(png.PixelRGBA(x, y)) >= 128) {
                    ++opaque;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(opaque, 300) << i;
        // A margin of at least 3 columns on the left and right (x from 3 to 59 of 0 to 62) and 2
        // rows at top and bottom (y from 2 to 47). The box must also span at least 31 pixels each
        // way.
        EXPECT_GE(left, 3) << i;
        EXPECT_LE(right, 59) << i;
        EXPECT_GE(top, 2) << i;
        EXPECT_LE(bottom, 47) << i;
        EXPECT_GE(right - left, 30) << i;
        EXPECT_GE(bottom - top, 30) << i;
        // Compares against all earlier icons, so no two of the ten are byte-identical.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << i << " repeats another picture";
        seen.push_back(bytes);
    }
}

TEST(PictureGenerator, PngEncoderRefusesPixelsOfTheWrongSize)
{
    // A 2x2 picture needs 16 RGBA bytes, so 15 are refused; a zero width is refused as well.
    EXPECT_THROW(vrn::picgen::EncodePng(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(vrn::picgen::EncodePng(0, 2, {}), std::invalid_argument);
    // A picture larger than one stored deflate block still decodes.
    std::vector<std::uint8_t> rgba(300 * 60 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 1200);
    const TPNGObject png = Png(vrn::picgen::EncodePng(300, 60, rgba));
    EXPECT_EQ(png.Pixels(), rgba);
}
