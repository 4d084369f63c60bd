/*
 * Decodes PNG streams of 8-bit samples into two copies of the picture: rgba_, four bytes per pixel
 * in red, green, blue, alpha order, and image_, a QImage for painting. LoadFromBytes walks the
 * chunks, checking each CRC and the chunk order, and gathers the palette, the transparency and the
 * compressed data. Inflate and Unfilter then rebuild the raw rows, which are expanded to RGBA. The
 * members are assigned only after every step has succeeded, so an EPNGError leaves the object as
 * it was. Draw blends rgba_ over a TBitmap using each pixel's alpha, or paints image_ through a
 * QPainter.
 */
#include "platform/gfx/png_image.h"

#include "platform/gfx/blend.h"
#include "platform/gfx/gfx_errors.h"
#include "platform/gfx/resources.h"
#include "platform/text/text.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <zlib.h>

namespace vrn::platform {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// All decoding failures raise EPNGError under one message prefix.
[[noreturn]] void Fail(const std::string& why)
{
    throw EPNGError(Substitute("Invalid PNG image: %1", {why}));
}

// PNG stores lengths, sizes and CRCs with the most significant byte first.
std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Gives the samples per pixel for each colour type; palette type 3 has a single index sample. An
// undefined type throws, and this is how IHDR validates the colour type.
int Channels(int colorType)
{
    switch (colorType) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    case 6:
        return 4;
    default:
        Fail(Substitute("colour type %1 is not defined", {std::to_string(colorType)}));
    }
}

// Inflates the concatenated IDAT data into exactly `expected` bytes.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& data, std::size_t expected)
{
    // One byte more than needed tells an overlong stream from an exact one.
    std::vector<std::uint8_t> out(expected + 1);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        Fail("zlib could not be initialised");
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int ret = Z_OK;
    // Calls inflate until it stops returning Z_OK: Z_STREAM_END at the end of the stream, or
    // Z_BUF_ERROR when it can make no progress because the input has run out or the output is
    // full.
    while (ret == Z_OK)
        ret = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = zs.total_out;
    const std::string message = zs.msg ? zs.msg : "";
    inflateEnd(&zs);
    // Checked before the result code because a stream that fills the extra byte stops with a full
    // buffer. Example: with 21 bytes expected, 22 produced means too much data.
    if (produced > expected)
        Fail("too much image data");
    switch (ret) {
    case Z_STREAM_END:
        break;
    case Z_BUF_ERROR:
        Fail("compressed image data ends early");
    default:
        Fail(message.empty() ? std::string("damaged compressed image data")
                             : Substitute("damaged compressed image data (%1)", {message}));
    }
    // A stream that ends cleanly before it has filled every row is also refused.
    if (produced < expected)
        Fail("too little image data");
    out.resize(expected);
    return out;
}

// Picks whichever of left, above and upper-left is nearest to a + b - c, preferring a and then b
// on ties.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the row filters in place; raw holds each row's filter byte followed by its bytes.
// One loop per filter type: the pictures of the first window are decoded while it is made.
void Unfilter(std::vector<std::uint8_t>& raw, int height, std::size_t rowBytes, int bpp)
{
    // Each row takes rowBytes + 1 bytes of raw, the first being its filter type, so row points
    // just past that byte and row[-1] reads the type.
    const std::size_t pitch = rowBytes + 1;
    // The first pixel's bytes have no left neighbour; the first row reads a row of zeros above.
    const std::size_t left = std::min(static_cast<std::size_t>(bpp), rowBytes);
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = raw.data() + pitch * static_cast<std::size_t>(y) + 1;
        // Rows are unfiltered in order, so prior already holds the decoded bytes of the row above.
        const std::uint8_t* prior = y > 0 ? row - pitch : zeros.data();
        // The additions wrap modulo 256 through the cast, as the filters require.
        const auto add
            = [](std::uint8_t& byte, int predictor) { byte = static_cast<std::uint8_t>(byte + predictor); };
        switch (row[-1]) {
        case 0:
            break;
        case 1:
            for (std::size_t i = left; i < rowBytes; ++i)
                add(row[i], row[i - left]);
            break;
        case 2:
            for (std::size_t i = 0; i < rowBytes; ++i)
                add(row[i], prior[i]);
            break;
        // The average is taken over the int sum without wrapping, e.g. left 200 and above 100 give
        // 150.
        case 3:
            for (std::size_t i = 0; i < left; ++i)
                add(row[i], prior[i] / 2);
            for (std::size_t i = left; i < rowBytes; ++i)
                add(row[i], (row[i - left] + prior[i]) / 2);
            break;
        case 4:
            // For the first pixel the left and upper-left neighbours are zero, so Paeth gives the
            // byte above.
            for (std::size_t i = 0; i < left; ++i)
                add(row[i], Paeth(0, prior[i], 0));
            for (std::size_t i = left; i < rowBytes; ++i)
                add(row[i], Paeth(row[i - left], prior[i], prior[i - left]));
            break;
        default:
            Fail(Substitute("row %1 has filter type %2", {std::to_string(y), std::to_string(row[-1])}));
        }
    }
}

} // namespace

QRgb TPNGObject::PixelRGBA(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("Pixel outside the PNG picture");
    // rgba_ is row-major with four bytes per pixel, in the same red, green, blue, alpha order that
    // qRgba takes.
    const std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return qRgba(p[0], p[1], p[2], p[3]);
}

void TPNGObject::LoadFromBytes(const QByteArray& bytes)
{
    LoadFromBytes(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
}

void TPNGObject::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EPNGError(Substitute("Cannot open PNG file %1", {fileName.toStdString()}));
    LoadFromBytes(file.readAll());
}

void TPNGObject::LoadFromResourceName(const QString& name)
{
    LoadFromBytes(LoadResource(name));
}

void TPNGObject::LoadFromBytes(std::span<const std::uint8_t> b)
{
    if (b.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), b.begin()))
        Fail("no PNG signature");

    int width = 0, height = 0, colorType = -1;
    std::vector<std::uint8_t> palette; // RGBA per entry
    std::array<int, 3> key = {-1, -1, -1}; // tRNS colour key of grey and RGB pictures
    std::vector<std::uint8_t> idat;
    enum class IdatState { None, Reading, Done } idatState = IdatState::None;
    bool seenEnd = false;
    std::size_t at = kSignature.size();

    while (!seenEnd) {
        // Each chunk needs at least its 4-byte length and 4-byte type. at never passes b.size(),
        // so the subtraction cannot wrap.
        if (b.size() - at < 8)
            Fail("file truncated");
        const std::uint32_t length = BigEndian32(&b[at]);
        const std::uint8_t* type = &b[at + 4];
        // Lengths above 2^31 - 1 are refused, and the rest of the buffer must hold the data and
        // the 4-byte CRC.
        if (length > 0x7FFFFFFFu || b.size() - at - 8 < std::size_t{length} + 4)
            Fail("file truncated");
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                Fail("bad chunk type");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        const std::uint8_t* data = type + 4;
        const std::uint32_t stored = BigEndian32(data + length);
        // The CRC covers the type and the data, which are length + 4 bytes starting at type.
        const auto computed = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
        if (stored != computed)
            Fail(Substitute("CRC error in chunk %1", {name}));
        // Skips the length, type, data and CRC: 4 + 4 + length + 4 bytes.
        at += std::size_t{length} + 12;

        if (colorType < 0 && name != "IHDR")
            Fail("first chunk is not IHDR");
        // Any other chunk after an IDAT closes the run, so a later IDAT fails as not consecutive.
        if (idatState == IdatState::Reading && name != "IDAT")
            idatState = IdatState::Done;

        if (name == "IHDR") {
            if (colorType >= 0)
                Fail("second IHDR");
            if (length != 13)
                Fail("IHDR has a wrong length");
            // IHDR holds the width and height, then the bit depth, colour type, compression,
            // filter and interlace bytes at offsets 8 to 12.
            const std::uint32_t w = BigEndian32(data), h = BigEndian32(data + 4);
            const int depth = data[8];
            colorType = data[9];
            if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
                Fail("wrong picture size");
            // Multiplied in 64 bits so that two large sizes cannot overflow before the comparison.
            if (std::int64_t{w} * std::int64_t{h} > MaxPixels)
                Fail("picture too large");
            Channels(colorType);
            if (depth != 8)
                Fail(Substitute("%1-bit samples are not supported", {std::to_string(depth)}));
            if (data[10] != 0 || data[11] != 0)
                Fail("unknown compression or filter method");
            if (data[12] == 1)
                Fail("interlaced pictures are not supported");
            if (data[12] != 0)
                Fail("unknown interlace method");
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        } else if (name == "PLTE") {
            if (idatState != IdatState::None || !palette.empty())
                Fail("PLTE out of place");
            if (colorType == 0 || colorType == 4)
                Fail("PLTE in a grey picture");
            if (length == 0 || length % 3 != 0 || length / 3 > 256)
                Fail("PLTE has a wrong length");
            // Each three-byte entry is widened to RGBA with alpha 255, which a later tRNS may
            // lower.
            for (std::uint32_t i = 0; i < length; i += 3)
                palette.insert(palette.end(), {data[i], data[i + 1], data[i + 2], 255});
        } else if (name == "tRNS") {
            if (idatState != IdatState::None)
                Fail("tRNS after the image data");
            if (colorType == 3) {
                // The length is checked against the number of palette entries, four bytes each;
                // entries past the tRNS data keep alpha 255.
                if (palette.empty() || length > palette.size() / 4)
                    Fail("tRNS has a wrong length");
                for (std::uint32_t i = 0; i < length; ++i)
                    palette[i * 4 + 3] = data[i];
            } else if (colorType == 0 && length == 2) {
                // The key is 16 bits wide but the samples are 8-bit, so a key above 255 matches no
                // pixel; the default of -1 never matches either.
                key[0] = (data[0] << 8) | data[1];
            } else if (colorType == 2 && length == 6) {
                for (int i = 0; i < 3; ++i)
                    key[i] = (data[2 * i] << 8) | data[2 * i + 1];
            } else {
                Fail("tRNS does not fit the colour type");
            }
        } else if (name == "IDAT") {
            if (idatState == IdatState::Done)
                Fail("IDAT chunks are not consecutive");
            // Caps the collected compressed data at 1 GiB.
            if (idat.size() + length > (std::size_t{1} << 30))
                Fail("too much compressed data");
            idatState = IdatState::Reading;
            idat.insert(idat.end(), data, data + length);
        } else if (name == "IEND") {
            if (length != 0)
                Fail("IEND has a wrong length");
            seenEnd = true;
        } else if ((type[0] & 0x20) == 0) {
            Fail(Substitute("unknown critical chunk %1", {name}));
        }
        // Other ancillary chunks (text, gamma, time, ...) are skipped.
    }
    if (idatState == IdatState::None)
        Fail("no image data");
    if (colorType == 3 && palette.empty())
        Fail("palette picture without PLTE");

    const int bpp = Channels(colorType);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
    // Each row carries its filter byte ahead of its samples. Example: a 2 x 3 RGB picture has
    // rowBytes 6 and expects (6 + 1) * 3 = 21 bytes.
    std::vector<std::uint8_t> raw = Inflate(idat, (rowBytes + 1) * static_cast<std::size_t>(height));
    Unfilter(raw, height, rowBytes, bpp);

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = raw.data() + (rowBytes + 1) * static_cast<std::size_t>(y) + 1;
        for (int x = 0; x < width; ++x, p += bpp, out += 4) {
            switch (colorType) {
            case 0:
                out[0] = out[1] = out[2] = p[0];
                out[3] = p[0] == key[0] ? 0 : 255;
                break;
            case 2:
                std::memcpy(out, p, 3);
                out[3] = (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) ? 0 : 255;
                break;
            case 3:
                // PLTE may have fewer than 256 entries, so an index byte can point past the end of
                // it.
                if (std::size_t{p[0]} * 4 >= palette.size())
                    Fail("palette index out of range");
                std::memcpy(out, &palette[std::size_t{p[0]} * 4], 4);
                break;
            case 4:
                out[0] = out[1] = out[2] = p[0];
                out[3] = p[1];
                break;
            // Colour type 6 is already in red, green, blue, alpha order.
            default:
                std::memcpy(out, p, 4);
                break;
            }
        }
    }

    // Format_ARGB32 is not premultiplied, so the decoded values go in unchanged.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, p += 4)
            line[x] = qRgba(p[0], p[1], p[2], p[3]);
    }

    // The first writes to the members; everything above worked on locals.
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    image_ = std::move(image);
}

QImage TPNGObject::ToQImage() const
{
    return image_;
}

void TPNGObject::Draw(QPainter& painter, int x, int y) const
{
    // image_ is null until a load has succeeded, and nothing is drawn then.
    if (!image_.isNull())
        painter.drawImage(QPoint(x, y), image_);
}

void TPNGObject::Draw(TBitmap& dest, int x, int y) const
{
    // Rows above dest are skipped by starting at -y, and the loop stops at dest's bottom edge.
    for (int row = std::max(0, -y); row < height_ && y + row < dest.Height(); ++row) {
        const int first = std::max(0, -x);
        const int last = std::min(width_, dest.Width() - x);
        // The column range is the same for every row, so an empty range ends the whole draw.
        if (first >= last)
            return;
        std::uint8_t* d = dest.ScanLine(y + row) + static_cast<std::size_t>(x + first) * 3;
        const std::uint8_t* s = rgba_.data() + (static_cast<std::size_t>(row) * width_ + first) * 4;
        for (int col = first; col < last; ++col, d += 3, s += 4) {
            // rgba_ is red-first and the bitmap blue-first, so s[2] blends into d[0]; alpha 0
            // keeps the bitmap pixel and alpha 255 replaces it.
            d[0] = BlendChannel(s[2], d[0], s[3]);
            d[1] = BlendChannel(s[1], d[1], s[3]);
            d[2] = BlendChannel(s[0], d[2], s[3]);
        }
    }
}

} // namespace vrn::platform
