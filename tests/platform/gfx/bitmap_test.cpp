/*
 * Tests of TBitmap, a picture held as tightly packed BGR rows, and of its BMP reading and writing.
 * Noise fills pictures with seeded random bytes, so each run sees the same pixels. BmpFile builds
 * files by hand through the little-endian Put16 and Put32 writers, so the loader can be fed
 * layouts it never writes itself. The tests cover pixel access and bounds, resizing, QImage
 * conversion both ways, clipped and overlapping BitBlt, and round trips through SaveToBytes,
 * LoadFromBytes and Qt's BMP codec. They also check that damaged files raise EInvalidGraphic and
 * leave the target picture unchanged.
 */
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gfx_errors.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace vrn::platform;

namespace {

// Each byte takes the low 8 bits of one mt19937 draw, so the same size and seed give the same
// picture.
TBitmap Noise(int w, int h, unsigned seed)
{
    TBitmap bmp(w, h);
    std::mt19937 rng(seed);
    for (auto& b : bmp.Bits())
        b = static_cast<std::uint8_t>(rng());
    return bmp;
}

// The low byte goes first: 0x1234 stores 0x34, then 0x12.
void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

// The low 16 bits go at at and the high 16 bits at at + 2, keeping the whole value little-endian.
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    Put16(v, at, x & 0xFFFF);
    Put16(v, at + 2, x >> 16);
}

// A bitmap file by hand: header, optional palette or masks, then rows as given (already in
// file order and padded).
std::vector<std::uint8_t> BmpFile(int w, int h, int bpp, int compression,
    const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& rows)
{
    // 54 bytes cover the 14-byte file header and the 40-byte info header; any palette or masks
    // come next, then the pixel rows.
    constexpr std::size_t header = 54;
    std::vector<std::uint8_t> f(header + extra.size() + rows.size(), 0);
    f[0] = 'B';
    f[1] = 'M';
    const auto off = static_cast<std::uint32_t>(header + extra.size());
    std::copy(extra.begin(), extra.end(), f.begin() + header);
    std::copy(rows.begin(), rows.end(), f.begin() + off);
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    // The pixel data offset points just past the header and extra, so rows start where they were
    // copied.
    Put32(f, 10, off);
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<std::uint32_t>(w));
    Put32(f, 22, static_cast<std::uint32_t>(h));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<std::uint32_t>(bpp));
    Put32(f, 30, static_cast<std::uint32_t>(compression));
    // For 8 bits or fewer, the colour count is the number of 4-byte palette entries; six entries
    // give 6.
    if (bpp <= 8)
        Put32(f, 46, static_cast<std::uint32_t>(extra.size() / 4));
    return f;
}

} // namespace

TEST(TBitmap, PixelsAreBgrRowsWithoutPadding)
{
    TBitmap bmp(3, 2);
    // The stride is 3 pixels times 3 bytes, 9, with no padding to a multiple of 4, so two rows
    // take 18 bytes.
    EXPECT_EQ(bmp.Stride(), 9);
    ASSERT_EQ(bmp.Bits().size(), 18u);
    bmp.SetPixel(2, 1, MakeColor(0x11, 0x22, 0x33));
    EXPECT_EQ(bmp.Pixel(2, 1), MakeColor(0x11, 0x22, 0x33));
    // Pixel x = 2 starts 2 * 3 = 6 bytes into its row.
    const std::uint8_t* p = bmp.ScanLine(1) + 6;
    EXPECT_EQ(p[0], 0x33); // blue first
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
    EXPECT_EQ(bmp.Pixel(0, 0), clBlack);
    EXPECT_THROW(bmp.Pixel(3, 0), std::out_of_range);
    EXPECT_THROW(bmp.SetPixel(0, -1, clWhite), std::out_of_range);
    EXPECT_THROW(bmp.ScanLine(2), std::out_of_range);
    EXPECT_THROW(TBitmap(-1, 2), std::invalid_argument);
}

TEST(TBitmap, ResizeKeepsTheSharedPartAndBlackensTheRest)
{
    const TBitmap src = Noise(5, 4, 1);
    TBitmap bmp = src;
    // Columns 5 and 6 are new and black, and rows 2 and 3 are dropped.
    bmp.Resize(7, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(bmp.Pixel(x, y), x < 5 ? src.Pixel(x, y) : clBlack) << x << "," << y;
    // A zero width makes the picture empty even though the height is 3.
    bmp.Resize(0, 3);
    EXPECT_TRUE(bmp.Empty());
    EXPECT_TRUE(bmp.Bits().empty());
}

TEST(TBitmap, QImageConversionKeepsEveryPixel)
{
    const TBitmap bmp = Noise(6, 5, 2);
    const QImage image = bmp.ToQImage();
    ASSERT_EQ(image.size(), QSize(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const TColor c = bmp.Pixel(x, y);
            EXPECT_EQ(image.pixel(x, y), qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    // Converting back must give an equal bitmap, and an empty bitmap gives a null QImage.
    EXPECT_EQ(TBitmap::FromQImage(image), bmp);
    EXPECT_TRUE(TBitmap().ToQImage().isNull());
}

TEST(TBitmap, BitBltCopiesOnlyWhatLiesInsideBothPictures)
{
    const TBitmap src = Noise(4, 4, 3);
    struct Case {
        int x, y, w, h, sx, sy;
    };
    // For {2, 1, 10, 10, 0, 0}, destination x 2 to 4 and y 1 to 2 receive source x 0 to 2 and y 0
    // to 1; everything else stays 0x77.
    const Case cases[] = {
        {0, 0, 4, 4, 0, 0},
        {2, 1, 10, 10, 0, 0}, // runs past both
        {-1, -2, 4, 4, 0, 0}, // destination origin outside
        {0, 0, 4, 4, -1, 2}, // source origin outside
        {1, 1, 0, 3, 0, 0},
        {1, 1, -2, 3, 0, 0},
        {5, 0, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        TBitmap dest(5, 3);
        for (auto& b : dest.Bits())
            b = 0x77;
        BitBlt(dest, c.x, c.y, c.w, c.h, src, c.sx, c.sy);
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                // Each destination pixel maps to a source pixel. It is copied only when it lies
                // inside the rectangle and the source contains that point, so zero or negative
                // sizes copy nothing.
                const int sx = x - c.x + c.sx, sy = y - c.y + c.sy;
                const bool copied
                    = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && src.Contains(sx, sy);
                EXPECT_EQ(dest.Pixel(x, y), copied ? src.Pixel(sx, sy) : MakeColor(0x77, 0x77, 0x77))
                    << c.x << " " << c.y << " " << c.w << " " << c.h << " at " << x << "," << y;
            }
    }
}

TEST(TBitmap, BitBltWithinOnePictureMayOverlap)
{
    TBitmap bmp = Noise(6, 1, 4);
    const TBitmap before = bmp;
    // The copy shifts the row one pixel right within the same bitmap. A plain left-to-right copy
    // would smear pixel 0 along the row, so each pixel must equal its left neighbour from before.
    BitBlt(bmp, 1, 0, 5, 1, bmp, 0, 0);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(bmp.Pixel(x, 0), before.Pixel(x - 1, 0));
}

TEST(TBitmapFile, SavedFilesReadBackUnchanged)
{
    // Widths 1 to 4 give every padding remainder (w * 3 % 4); 5 and 13 repeat them on wider rows.
    for (int w : {1, 2, 3, 4, 5, 13}) {
        const TBitmap bmp = Noise(w, 3, static_cast<unsigned>(w));
        const std::vector<std::uint8_t> file = bmp.SaveToBytes();
        // File rows are padded to 4 bytes: w = 5 gives 15 bytes rounded to 16, and 54 + 16 * 3 =
        // 102.
        EXPECT_EQ(file.size(), 54 + static_cast<std::size_t>((w * 3 + 3) / 4 * 4) * 3) << w;
        TBitmap back;
        back.LoadFromBytes(file);
        EXPECT_EQ(back, bmp) << w;
    }
}

TEST(TBitmapFile, QtReadsOurFilesAndWeReadQts)
{
    const TBitmap bmp = Noise(7, 5, 5);
    const std::vector<std::uint8_t> ours = bmp.SaveToBytes();
    QImage viaQt;
    ASSERT_TRUE(viaQt.loadFromData(ours.data(), static_cast<int>(ours.size()), "BMP"));
    EXPECT_EQ(TBitmap::FromQImage(viaQt), bmp);

    // Qt writes 24-bit files for RGB pictures, 1-bit ones for mono pictures and 4- or 8-bit
    // paletted ones for indexed pictures, by their number of colours.
    auto indexedImage = [](int colours) {
        // Per the comment above, 3 colours make Qt write a 4-bit file and 20 colours an 8-bit one.
        QImage image(9, 4, QImage::Format_Indexed8);
        image.setColorCount(colours);
        for (int i = 0; i < colours; ++i)
            image.setColor(i, qRgb(i * 11, 255 - i * 7, (i * 53) % 256));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                image.setPixel(x, y, static_cast<uint>((x + 5 * y) % colours));
        return image;
    };
    QImage mono(11, 3, QImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x)
            mono.setPixel(x, y, static_cast<uint>((x * y + x) % 3 == 0));
    const QImage indexed4 = indexedImage(3), indexed8 = indexedImage(20);
    for (const QImage& image : {bmp.ToQImage(), indexed4, indexed8, mono}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
        TBitmap read;
        read.LoadFromBytes(data);
        // The reference is FromQImage of the same image, so palette and mono conversions are
        // judged against that path.
        EXPECT_EQ(read, TBitmap::FromQImage(image)) << image.format();
    }
}

TEST(TBitmapFile, ReadsPalettedThirtyTwoBitAndTopDownFiles)
{
    // Two rows of three pixels; in a bottom-up file the last row comes first.
    const TColor want[2][3] = {{MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255)},
        {MakeColor(1, 2, 3), MakeColor(250, 251, 252), MakeColor(9, 8, 7)}};
    auto check = [&](const std::vector<std::uint8_t>& file, const char* what) {
        TBitmap bmp;
        bmp.LoadFromBytes(file);
        ASSERT_EQ(bmp.Width(), 3) << what;
        ASSERT_EQ(bmp.Height(), 2) << what;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(bmp.Pixel(x, y), want[y][x]) << what << " " << x << "," << y;
    };
    // Each colour is written as blue, green, red and a 0xEE filler byte, which the loader must
    // ignore.
    auto bgrx = [](TColor c) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(GetBValue(c)),
            static_cast<std::uint8_t>(GetGValue(c)), static_cast<std::uint8_t>(GetRValue(c)), 0xEE};
    };

    std::vector<std::uint8_t> palette, rows8;
    for (int i = 0; i < 6; ++i) {
        // Palette entry i holds want[i / 3][i % 3], so index i names row i / 3, column i % 3.
        const auto e = bgrx(want[i / 3][i % 3]);
        palette.insert(palette.end(), e.begin(), e.end());
    }
    // Picture row 1 comes first (indexes 3, 4, 5 and a pad byte), then row 0 (indexes 0, 1, 2 and
    // a pad byte).
    rows8 = {3, 4, 5, 0, 0, 1, 2, 0}; // rows padded to 4 bytes
    check(BmpFile(3, 2, 8, 0, palette, rows8), "8-bit");

    std::vector<std::uint8_t> rows32, rows32TopDown;
    for (int y : {1, 0})
        for (int x = 0; x < 3; ++x) {
            const auto e = bgrx(want[y][x]);
            rows32.insert(rows32.end(), e.begin(), e.end());
        }
    check(BmpFile(3, 2, 32, 0, {}, rows32), "32-bit");
    const std::vector<std::uint8_t> masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    // Compression 3 with three 32-bit masks after the header must read the same pixels as plain
    // 32-bit.
    check(BmpFile(3, 2, 32, 3, masks, rows32), "32-bit bit fields");

    for (int y : {0, 1})
        for (int x = 0; x < 3; ++x) {
            const auto e = bgrx(want[y][x]);
            rows32TopDown.insert(rows32TopDown.end(), e.begin(), e.end());
        }
    auto topDown = BmpFile(3, 2, 32, 0, {}, rows32TopDown);
    // A height of -2 marks the rows as stored top-down, so row 0 is first in the file.
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    check(topDown, "top-down");

    std::vector<std::uint8_t> rows24;
    for (int y : {1, 0}) {
        for (int x = 0; x < 3; ++x) {
            const auto e = bgrx(want[y][x]);
            rows24.insert(rows24.end(), e.begin(), e.begin() + 3);
        }
        // Each 24-bit row has 9 bytes and gets 3 zero bytes of padding, making 12.
        rows24.resize(rows24.size() + 3, 0);
    }
    check(BmpFile(3, 2, 24, 0, {}, rows24), "24-bit");
}

TEST(TBitmapFile, DamagedFilesRaiseAndLeaveThePictureAlone)
{
    // Each case changes one header field of a valid 5 by 3 file.
    const std::vector<std::uint8_t> good = Noise(5, 3, 6).SaveToBytes();
    struct Case {
        const char* what;
        std::size_t at; // byte to change, or SIZE_MAX to cut the file
        std::uint32_t value;
        bool word; // write a 32-bit value
    };
    const Case cases[] = {
        {"magic", 0, 'X', false},
        {"header size", 14, 12, true},
        {"zero width", 18, 0, true},
        {"negative width", 18, static_cast<std::uint32_t>(-5), true},
        {"zero height", 22, 0, true},
        {"huge", 18, 0x7FFFFFFF, true},
        {"planes", 26, 2, false},
        {"16 bits", 28, 16, false},
        {"2 bits", 28, 2, false},
        {"RLE", 30, 1, true},
        {"bit fields on 24 bits", 30, 3, true},
        {"pixel data offset past the end", 10, 100000, true},
        {"pixel data offset inside the header", 10, 20, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = good;
        if (c.word)
            Put32(file, c.at, c.value);
        else
            file[c.at] = static_cast<std::uint8_t>(c.value);
        // The target starts as a 2 by 2 picture with one white pixel, so a partial load would be
        // seen as a difference.
        TBitmap bmp(2, 2);
        bmp.SetPixel(1, 1, clWhite);
        const TBitmap before = bmp;
        EXPECT_THROW(bmp.LoadFromBytes(file), EInvalidGraphic) << c.what;
        EXPECT_EQ(bmp, before) << c.what;
    }
    // Every length from 0 up to one byte short of the full file must be rejected.
    for (std::size_t len = 0; len < good.size(); ++len) {
        TBitmap bmp;
        EXPECT_THROW(bmp.LoadFromBytes(std::span(good.data(), len)), EInvalidGraphic) << len;
    }

    // A paletted file whose pixel names a colour the palette does not have.
    const std::vector<std::uint8_t> palette = {1, 2, 3, 0, 4, 5, 6, 0};
    try {
        // Pixel index 2 points past the two-entry palette. The row is padded to 4 bytes, and the
        // error message must mention the palette.
        TBitmap().LoadFromBytes(BmpFile(2, 1, 8, 0, palette, {1, 2, 0, 0}));
        ADD_FAILURE() << "palette index 2 of 2 colours was accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("palette"), std::string::npos) << e.what();
    }
}
