/*
 * Tests TPNGObject by building PNG streams byte by byte: big-endian chunks with CRC-32, IHDR,
 * zlib-compressed IDAT and the five row filters. Decoded pixels are checked against the raw pixels
 * that were encoded, and against Qt's own PNG decoder through ExpectSameAsQt. A table of damaged
 * streams checks the EPNGError message, and that a failed load leaves the previously loaded
 * picture untouched. Every truncation and single-byte change must also be caught. The last tests
 * cover drawing with the picture's alpha onto a TBitmap and onto a QPainter, and loading from
 * resources and files.
 */
#include "platform/gfx/png_image.h"

#include "platform/gfx/blend.h"
#include "platform/gfx/gfx_errors.h"
#include "platform/gfx/resources.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

using namespace vrn::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v most significant byte first, the byte order PNG uses for lengths, sizes and CRCs.
void Put32(Bytes& out, std::uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The CRC covers the four type bytes and the data but not the length, hence the start at offset 4
// and a size of data plus 4.
Bytes Chunk(const std::string& type, const Bytes& data)
{
    Bytes out;
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
    return out;
}

// Writes the 13 IHDR bytes in PNG order: width, height, depth, colour type, compression, filter
// method, interlace. The parameters take interlace before compression and filter method, and all
// three default to 0, the standard values.
Bytes Ihdr(std::uint32_t w, std::uint32_t h, int depth, int colorType, int interlace = 0, int compression = 0,
    int filterMethod = 0)
{
    Bytes d;
    Put32(d, w);
    Put32(d, h);
    d.push_back(static_cast<std::uint8_t>(depth));
    d.push_back(static_cast<std::uint8_t>(colorType));
    d.push_back(static_cast<std::uint8_t>(compression));
    d.push_back(static_cast<std::uint8_t>(filterMethod));
    d.push_back(static_cast<std::uint8_t>(interlace));
    return Chunk("IHDR", d);
}

// Compresses at level 9 into a buffer of compressBound size and then shrinks it to the real
// length. EXPECT is used instead of ASSERT because this helper returns a value.
Bytes Zlib(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// Paeth predictor: picks whichever of a, b or c is nearest to a + b - c, with ties going to a,
// then b. Example: a 10, b 20, c 15 gives p 15, distances 5, 5 and 0, so c.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Rows of w * bpp bytes, each filtered with the filter type its row is given.
Bytes Filter(const Bytes& pixels, int w, int h, int bpp, const std::vector<int>& filters)
{
    // Each output row is one filter-type byte followed by w * bpp filtered bytes. The filter list
    // repeats when the image has more rows than entries.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * bpp;
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        const int f = filters[static_cast<std::size_t>(y) % filters.size()];
        raw.push_back(static_cast<std::uint8_t>(f));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int x = pixels[y * rowBytes + i];
            // a is the same channel one pixel to the left, b the byte above and c the byte
            // above-left; each is 0 past the left edge or on the first row.
            const int a = i >= static_cast<std::size_t>(bpp) ? pixels[y * rowBytes + i - bpp] : 0;
            const int b = y > 0 ? pixels[(y - 1) * rowBytes + i] : 0;
            const int c
                = (y > 0 && i >= static_cast<std::size_t>(bpp)) ? pixels[(y - 1) * rowBytes + i - bpp] : 0;
            // Type 3 uses the floor of the mean; type 0 and any other value predict 0, which
            // leaves the byte as it is.
            const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? Paeth(a, b, c) : 0;
            // The difference wraps modulo 256 through the uint8 cast, as PNG filtering requires.
            raw.push_back(static_cast<std::uint8_t>(x - pred));
        }
    }
    return raw;
}

Bytes Png(const std::vector<Bytes>& chunks)
{
    // The eight-byte PNG signature, followed by the chunks in the given order.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

QByteArray ToQByteArray(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// Our decoding and Qt's must agree on every pixel (both as straight ARGB).
void ExpectSameAsQt(const QByteArray& png, const std::string& what)
{
    // The Qt image is converted to Format_ARGB32, which is non-premultiplied, so both sides
    // compare straight alpha. Both ToQImage and PixelRGBA are checked. Mismatches are counted
    // rather than asserted per pixel so that a wrong picture gives one failure.
    TPNGObject ours;
    ASSERT_NO_THROW(ours.LoadFromBytes(png)) << what;
    QImage qt;
    ASSERT_TRUE(qt.loadFromData(png, "PNG")) << what;
    qt = qt.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(ours.Width(), qt.width()) << what;
    ASSERT_EQ(ours.Height(), qt.height()) << what;
    const QImage mine = ours.ToQImage();
    EXPECT_EQ(mine.format(), QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            if (mine.pixel(x, y) != qt.pixel(x, y) || ours.PixelRGBA(x, y) != qt.pixel(x, y))
                ++differing;
        }
    EXPECT_EQ(differing, 0) << what;
}

// A small valid RGB picture with all five filters, the base of the damage table.
Bytes GoodRgb()
{
    // Seed 11 and the filter list are repeated in DamagedStreamsRaiseAndLeaveThePictureAlone, so
    // its z is the same IDAT stream. With 4 rows, the rows use filter types 0 to 3 in turn.
    const Bytes pixels = RandomBytes(5 * 4 * 3, 11);
    return Png(
        {Ihdr(5, 4, 8, 2), Chunk("IDAT", Zlib(Filter(pixels, 5, 4, 3, {0, 1, 2, 3, 4}))), Chunk("IEND", {})});
}

} // namespace

TEST(TPNGObject, DecodesEveryFilterTypeAndColourType)
{
    struct Case {
        int colorType, bpp;
    };
    // Colour types 0, 2, 4 and 6 with their bytes per pixel at depth 8: grey 1, RGB 3, grey with
    // alpha 2, RGBA 4.
    const Case types[] = {{0, 1}, {2, 3}, {4, 2}, {6, 4}};
    for (const Case& t : types)
        for (int filter = 0; filter <= 4; ++filter) {
            // Odd sizes such as 23 by 17 keep row lengths, for example 23*3 = 69 bytes, off any
            // alignment.
            const int w = 23, h = 17;
            const Bytes pixels = RandomBytes(static_cast<std::size_t>(w) * h * t.bpp, 100 + filter);
            const Bytes png = Png({Ihdr(w, h, 8, t.colorType),
                Chunk("IDAT", Zlib(Filter(pixels, w, h, t.bpp, {filter}))), Chunk("IEND", {})});
            const std::string what
                = "colour type " + std::to_string(t.colorType) + " filter " + std::to_string(filter);
            TPNGObject img;
            ASSERT_NO_THROW(img.LoadFromBytes(png)) << what;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * t.bpp];
                    QRgb want = 0;
                    switch (t.colorType) {
                    case 0:
                        want = qRgba(p[0], p[0], p[0], 255);
                        break;
                    case 2:
                        want = qRgba(p[0], p[1], p[2], 255);
                        break;
                    case 4:
                        want = qRgba(p[0], p[0], p[0], p[1]);
                        break;
                    default:
                        want = qRgba(p[0], p[1], p[2], p[3]);
                    }
                    ASSERT_EQ(img.PixelRGBA(x, y), want) << what << " at " << x << "," << y;
                }
            ExpectSameAsQt(ToQByteArray(png), what);
        }
}

// Ten rows cycle through a seven-entry filter list, so neighbouring rows use different filters.
// Ancillary tEXt and gAMA chunks must be skipped, and IDAT chunks must be joined, including the
// empty one. Pixels() is compared with the input bytes directly, so it holds 4-byte RGBA rows.
TEST(TPNGObject, MixedFiltersSplitImageDataAndSkippedChunks)
{
    const int w = 9, h = 10;
    const Bytes pixels = RandomBytes(static_cast<std::size_t>(w) * h * 4, 5);
    const Bytes z = Zlib(Filter(pixels, w, h, 4, {4, 3, 0, 2, 1, 1, 4}));
    std::vector<Bytes> chunks
        = {Ihdr(w, h, 8, 6), Chunk("tEXt", {'C', 0, 'x'}), Chunk("gAMA", {0, 0, 0xB1, 0x8F})};
    for (std::size_t at = 0; at < z.size(); at += 7) // IDAT chunks of 7 bytes and one empty one
        chunks.push_back(Chunk("IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + 7))));
    chunks.push_back(Chunk("IDAT", {}));
    chunks.push_back(Chunk("IEND", {}));
    Bytes png = Png(chunks);
    png.insert(png.end(), {1, 2, 3}); // bytes after IEND are not read
    TPNGObject img;
    img.LoadFromBytes(png);
    ASSERT_EQ(img.Pixels(), pixels);
}

// tRNS gives alpha only for the first two palette entries, so index 2 stays opaque.
TEST(TPNGObject, PaletteAndTransparencyChunks)
{
    // Palette of three with alpha for the first two; pixels use all three.
    const Bytes plte = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes idx = {0, 1, 2, 2, 1, 0};
    const Bytes png = Png({Ihdr(3, 2, 8, 3), Chunk("PLTE", plte), Chunk("tRNS", {0, 128}),
        Chunk("IDAT", Zlib(Filter(idx, 3, 2, 1, {1, 4}))), Chunk("IEND", {})});
    TPNGObject img;
    img.LoadFromBytes(png);
    EXPECT_EQ(img.PixelRGBA(0, 0), qRgba(255, 0, 0, 0));
    EXPECT_EQ(img.PixelRGBA(1, 0), qRgba(0, 255, 0, 128));
    EXPECT_EQ(img.PixelRGBA(2, 0), qRgba(0, 0, 255, 255));
    ExpectSameAsQt(ToQByteArray(png), "palette");

    // A colour key makes exactly that RGB colour transparent.
    const Bytes rgb = {10, 20, 30, 10, 20, 31};
    const Bytes keyed = Png({Ihdr(2, 1, 8, 2), Chunk("tRNS", {0, 10, 0, 20, 0, 30}),
        Chunk("IDAT", Zlib(Filter(rgb, 2, 1, 3, {0}))), Chunk("IEND", {})});
    // Reusing img also checks that a new load replaces the earlier palette picture completely.
    img.LoadFromBytes(keyed);
    EXPECT_EQ(qAlpha(img.PixelRGBA(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.PixelRGBA(1, 0)), 255);
}

TEST(TPNGObject, AgreesWithQtOnPicturesQtWrites)
{
    // libpng picks its filters row by row, so these exercise them on real pictures.
    TBitmap skin;
    skin.LoadFromResourceName(QStringLiteral("BACKBMP1"));
    QImage rgb = skin.ToQImage().convertToFormat(QImage::Format_RGB888);
    QImage rgba = rgb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x)
            rgba.setPixel(
                x, y, (rgba.pixel(x, y) & 0x00FFFFFFu) | (static_cast<QRgb>((x * 7 + y * 3) % 256) << 24));
    const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    for (const QImage& image : {rgb, rgba, grey, indexed}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        ExpectSameAsQt(data, "format " + std::to_string(image.format()));
    }
}

// Every resource whose name ends in .png, in any letter case, must decode as Qt decodes it; at
// least 12 must be found.
TEST(TPNGObject, EveryCarriedPictureDecodesAsQtDecodesIt)
{
    int pictures = 0;
    for (const QString& name : ResourceNames()) {
        if (!name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            continue;
        ExpectSameAsQt(LoadResource(name), name.toStdString());
        ++pictures;
    }
    EXPECT_GE(pictures, 12);
}

TEST(TPNGObject, DamagedStreamsRaiseAndLeaveThePictureAlone)
{
    const Bytes good = GoodRgb();
    const Bytes pixels = RandomBytes(5 * 4 * 3, 11);
    const Bytes raw = Filter(pixels, 5, 4, 3, {0, 1, 2, 3, 4});
    const Bytes z = Zlib(raw);
    auto idat = [](const Bytes& data) { return Chunk("IDAT", data); };
    const Bytes end = Chunk("IEND", {});
    Bytes badHeader = z;
    // Adds a zlib header fault to a stream that is otherwise valid.
    badHeader[0] = 0x79; // header check fails
    Bytes badData = z;
    badData[z.size() / 2] ^= 0x55;
    Bytes badAdler = z;
    // The last four bytes of a zlib stream are its Adler-32 checksum, so only the checksum is
    // wrong.
    badAdler.back() ^= 1;
    Bytes badFilter = raw;
    // Each raw row is 1 filter byte plus 5*3 pixel bytes, 16 in all, so row 2 starts at (15+1)*2 =
    // 32.
    badFilter[(5 * 3 + 1) * 2] = 5; // filter type of row 2
    const Bytes rgba = RandomBytes(2 * 2 * 4, 3);
    const Bytes idx = {0, 1, 2, 0};

    struct Case {
        const char* what;
        Bytes png;
        // Only a substring is checked; an empty string matches any message, used where the deflate
        // error can vary.
        const char* says; // part of the message
    };
    // Several cases pair z, sized for a 5 by 4 RGB picture, with other headers; the expected
    // messages require the header or chunk fault to be the one reported, not the data size. "Wider
    // than the data" needs 4*(1+18) = 76 raw bytes but z holds 64.
    const std::vector<Case> cases = {
        {"no signature", Bytes(good.begin() + 1, good.end()), "signature"},
        {"empty", {}, "signature"},
        {"interlaced", Png({Ihdr(5, 4, 8, 2, 1), idat(z), end}), "interlaced"},
        {"16-bit", Png({Ihdr(5, 4, 16, 2), idat(z), end}), "16-bit"},
        {"4-bit palette", Png({Ihdr(5, 4, 4, 3), idat(z), end}), "4-bit"},
        {"colour type 5", Png({Ihdr(5, 4, 8, 5), idat(z), end}), "colour type"},
        {"colour type 1", Png({Ihdr(5, 4, 8, 1), idat(z), end}), "colour type"},
        {"compression method", Png({Ihdr(5, 4, 8, 2, 0, 1), idat(z), end}), "compression"},
        {"filter method", Png({Ihdr(5, 4, 8, 2, 0, 0, 1), idat(z), end}), "filter method"},
        {"interlace method 2", Png({Ihdr(5, 4, 8, 2, 2), idat(z), end}), "interlace"},
        {"zero width", Png({Ihdr(0, 4, 8, 2), idat(z), end}), "size"},
        {"zero height", Png({Ihdr(5, 0, 8, 2), idat(z), end}), "size"},
        {"width over 2^31", Png({Ihdr(0x80000000u, 1, 8, 2), idat(z), end}), "size"},
        {"too large", Png({Ihdr(70000, 70000, 8, 2), idat(z), end}), "large"},
        {"short IHDR", Png({Chunk("IHDR", Bytes(12, 1)), idat(z), end}), "IHDR"},
        {"IHDR not first", Png({Chunk("tEXt", {'a', 0}), Ihdr(5, 4, 8, 2), idat(z), end}), "IHDR"},
        {"two IHDR", Png({Ihdr(5, 4, 8, 2), Ihdr(5, 4, 8, 2), idat(z), end}), "IHDR"},
        {"too little image data", Png({Ihdr(5, 5, 8, 2), idat(z), end}), "too little"},
        {"too much image data", Png({Ihdr(5, 3, 8, 2), idat(z), end}), "too much"},
        {"wider than the data", Png({Ihdr(6, 4, 8, 2), idat(z), end}), "too little"},
        {"bad zlib header", Png({Ihdr(5, 4, 8, 2), idat(badHeader), end}), "damaged"},
        {"bad deflate data", Png({Ihdr(5, 4, 8, 2), idat(badData), end}), ""},
        {"bad Adler-32", Png({Ihdr(5, 4, 8, 2), idat(badAdler), end}), "damaged"},
        {"zlib stream cut", Png({Ihdr(5, 4, 8, 2), idat(Bytes(z.begin(), z.end() - 6)), end}), "ends early"},
        {"empty IDAT", Png({Ihdr(5, 4, 8, 2), idat({}), end}), "ends early"},
        {"filter type 5", Png({Ihdr(5, 4, 8, 2), idat(Zlib(badFilter)), end}), "filter type"},
        {"no IDAT", Png({Ihdr(5, 4, 8, 2), end}), "no image data"},
        {"no IEND", Png({Ihdr(5, 4, 8, 2), idat(z)}), "truncated"},
        {"IEND with data", Png({Ihdr(5, 4, 8, 2), idat(z), Chunk("IEND", {0})}), "IEND"},
        {"IDAT not consecutive",
            Png({Ihdr(5, 4, 8, 2), idat(Bytes(z.begin(), z.begin() + 4)), Chunk("tEXt", {'a', 0}),
                idat(Bytes(z.begin() + 4, z.end())), end}),
            "consecutive"},
        {"unknown critical chunk", Png({Ihdr(5, 4, 8, 2), Chunk("ABCD", {}), idat(z), end}), "critical"},
        {"bad chunk type", Png({Ihdr(5, 4, 8, 2), Chunk("ab1d", {}), idat(z), end}), "chunk type"},
        {"palette picture without PLTE", Png({Ihdr(2, 2, 8, 3), idat(Zlib(Filter(idx, 2, 2, 1, {0}))), end}),
            "PLTE"},
        {"palette index out of range",
            Png({Ihdr(2, 2, 8, 3), Chunk("PLTE", {1, 2, 3, 4, 5, 6}), idat(Zlib(Filter(idx, 2, 2, 1, {0}))),
                end}),
            "palette index"},
        {"PLTE of a wrong length", Png({Ihdr(2, 2, 8, 3), Chunk("PLTE", {1, 2, 3, 4}), idat(z), end}),
            "PLTE"},
        {"PLTE in a grey picture", Png({Ihdr(2, 2, 8, 0), Chunk("PLTE", {1, 2, 3}), idat(z), end}), "PLTE"},
        {"tRNS longer than the palette",
            Png({Ihdr(2, 2, 8, 3), Chunk("PLTE", {1, 2, 3}), Chunk("tRNS", {1, 2}), idat(z), end}), "tRNS"},
        {"tRNS in an RGBA picture",
            Png({Ihdr(2, 2, 8, 6), Chunk("tRNS", {0, 1, 0, 2, 0, 3}), idat(Zlib(Filter(rgba, 2, 2, 4, {0}))),
                end}),
            "tRNS"},
    };
    // A good picture is loaded first, so each failing load must leave width and pixels as they
    // were. Loading therefore has to be all or nothing. Only EPNGError is caught; any other
    // exception fails the test.
    for (const Case& c : cases) {
        TPNGObject img;
        img.LoadFromBytes(good);
        const std::vector<std::uint8_t> before = img.Pixels();
        try {
            img.LoadFromBytes(c.png);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EPNGError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(img.Width(), 5) << c.what;
        EXPECT_EQ(img.Pixels(), before) << c.what;
    }
}

TEST(TPNGObject, EveryTruncationAndEverySingleByteChangeIsCaught)
{
    const Bytes good = GoodRgb();
    // Every prefix shorter than the full stream, from 0 bytes on, must be refused.
    for (std::size_t len = 0; len < good.size(); ++len)
        EXPECT_THROW(TPNGObject().LoadFromBytes(std::span(good.data(), len)), EPNGError) << "cut at " << len;
    // Past the signature every byte is covered by a length, a type or a CRC.
    for (std::size_t at = 8; at < good.size(); ++at) {
        Bytes bad = good;
        // XOR with 0x20 switches the letter case of a chunk-type byte and changes any other byte,
        // so each position is disturbed.
        bad[at] ^= 0x20;
        EXPECT_THROW(TPNGObject().LoadFromBytes(bad), EPNGError) << "byte " << at;
    }
    Bytes crc = good;
    // 8 signature bytes, then 4 length and 4 type bytes, then 13 IHDR data bytes, put the IHDR CRC
    // at offset 29.
    crc[8 + 8 + 13] ^= 1; // first byte of the IHDR CRC
    try {
        TPNGObject().LoadFromBytes(crc);
        ADD_FAILURE() << "bad CRC accepted";
    } catch (const EPNGError& e) {
        EXPECT_NE(std::string(e.what()).find("CRC error in chunk IHDR"), std::string::npos) << e.what();
    }
}

TEST(TPNGObject, DrawsWithItsOwnTransparency)
{
    // Four RGBA pixels: red opaque, green at alpha 128, blue at alpha 0 and white at alpha 3.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 3};
    const Bytes png
        = Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", Zlib(Filter(rgba, 2, 2, 4, {0}))), Chunk("IEND", {})});
    TPNGObject img;
    img.LoadFromBytes(png);

    TBitmap bmp(3, 3);
    FillSolidRect(bmp, Rect(0, 0, 3, 3), MakeColor(100, 100, 100));
    img.Draw(bmp, 1, 1);
    EXPECT_EQ(bmp.Pixel(0, 0), MakeColor(100, 100, 100));
    EXPECT_EQ(bmp.Pixel(1, 1), MakeColor(255, 0, 0));
    // The expected values are built with BlendChannel, so Draw must use the same rounding as
    // AlphaBlend.
    EXPECT_EQ(bmp.Pixel(2, 1),
        MakeColor(BlendChannel(0, 100, 128), BlendChannel(255, 100, 128), BlendChannel(0, 100, 128)));
    EXPECT_EQ(bmp.Pixel(1, 2), MakeColor(100, 100, 100)); // alpha 0
    EXPECT_EQ(bmp.Pixel(2, 2),
        MakeColor(BlendChannel(255, 100, 3), BlendChannel(255, 100, 3), BlendChannel(255, 100, 3)));
    // A new 1 by 1 bitmap is black; drawing at (-1,-1) lands only the white pixel at alpha 3,
    // giving 255*3/255 = 3 in each channel.
    TBitmap clipped(1, 1);
    img.Draw(clipped, -1, -1); // only the picture's last pixel lands
    EXPECT_EQ(clipped.Pixel(0, 0),
        MakeColor(BlendChannel(255, 0, 3), BlendChannel(255, 0, 3), BlendChannel(255, 0, 3)));

    // On a painter the same composition, within Qt's rounding.
    QImage canvas(3, 3, QImage::Format_RGB32);
    canvas.fill(qRgb(100, 100, 100));
    {
        QPainter painter(&canvas);
        img.Draw(painter, 1, 1);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const TColor want = bmp.Pixel(x, y);
            const QRgb got = canvas.pixel(x, y);
            EXPECT_LE(std::abs(qRed(got) - GetRValue(want)), 1) << x << "," << y;
            EXPECT_LE(std::abs(qGreen(got) - GetGValue(want)), 1) << x << "," << y;
            EXPECT_LE(std::abs(qBlue(got) - GetBValue(want)), 1) << x << "," << y;
        }
}

// A default TPNGObject is empty and gives a null QImage. Resource names are matched without regard
// to letter case, and close_normal is 33 by 19. PixelRGBA at x 33 is one past the last column.
TEST(TPNGObject, FilesAndResources)
{
    TPNGObject img;
    EXPECT_TRUE(img.Empty());
    EXPECT_TRUE(img.ToQImage().isNull());
    img.LoadFromResourceName(QStringLiteral("close_normal"));
    EXPECT_EQ(img.Width(), 33);
    EXPECT_EQ(img.Height(), 19);
    EXPECT_THROW(img.LoadFromResourceName(QStringLiteral("Close_Nowhere")), EResNotFound);
    EXPECT_THROW(img.LoadFromFile(QStringLiteral("/nonexistent/x.png")), EPNGError);
    EXPECT_THROW(img.PixelRGBA(33, 0), std::out_of_range);
}
