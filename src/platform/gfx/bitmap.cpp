/*
 * Keeps a picture as rows of blue, green, red bytes in bits_ and moves it between that layout and
 * QImage, Windows bitmap files and other TBitmap pictures. Every pixel address is (y * width_ + x)
 * * 3, so the range checks in Pixel, SetPixel and ScanLine are what keep reads and writes inside
 * bits_. LoadFromBytes parses and validates the whole file into a fresh TBitmap and only then
 * moves it into *this, so a throw leaves the old picture in place. SaveToBytes writes the reverse,
 * bottom-up and row-padded. BitBlt clips both areas before copying whole row spans with memcpy.
 */
#include "platform/gfx/bitmap.h"

#include "platform/gfx/gfx_errors.h"
#include "platform/gfx/resources.h"
#include "platform/text/text.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vrn::platform {

namespace {

void CheckSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Bitmap size must not be negative");
    // Multiplies in 64 bits so that two large int sizes cannot overflow before the comparison.
    if (std::int64_t{width} * height > TBitmap::MaxPixels)
        throw std::invalid_argument("Bitmap too large");
}

// Little-endian reads, as bitmap file headers store their fields; the caller must already have
// checked that at + 1 (U16) or at + 3 (U32) lies inside b.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return U16(b, at) | (U16(b, at + 2) << 16);
}

// Every parse failure goes through here, so all of them raise EInvalidGraphic with the same
// message prefix.
[[noreturn]] void Invalid(const std::string& why)
{
    throw EInvalidGraphic(Substitute("Bitmap image is not valid: %1", {why}));
}

// Little-endian writers matching U16 and U32, appending to the end of out.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

// Resizing from the default 0 x 0 state allocates zeroed bytes, so a new picture starts black.
TBitmap::TBitmap(int width, int height)
{
    Resize(width, height);
}

void TBitmap::Resize(int width, int height)
{
    CheckSize(width, height);
    // An unchanged size returns before any reallocation, so the pixels stay as they are.
    if (width == width_ && height == height_)
        return;
    // A fresh zeroed buffer, then the shared area is copied row by row because the row length
    // changes with the width. Example: 4 x 2 to 2 x 3 copies the first 6 bytes of each of the two
    // old rows, and the third row stays black.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width) * height * 3, 0);
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(y) * width * 3,
            bits_.data() + static_cast<std::size_t>(y) * width_ * 3, static_cast<std::size_t>(keepW) * 3);
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (!Contains(x, y))
        throw std::out_of_range("Pixel outside the bitmap");
    // Three bytes per pixel in blue, green, red order, so p[2] is red; the size_t arithmetic keeps
    // large offsets from overflowing int.
    const std::uint8_t* p = bits_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
    return MakeColor(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor c)
{
    if (!Contains(x, y))
        throw std::out_of_range("Pixel outside the bitmap");
    std::uint8_t* p = bits_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
    p[0] = static_cast<std::uint8_t>(GetBValue(c));
    p[1] = static_cast<std::uint8_t>(GetGValue(c));
    p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

std::uint8_t* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= height_)
        throw std::out_of_range("Scan line outside the bitmap");
    return bits_.data() + static_cast<std::size_t>(y) * width_ * 3;
}

const std::uint8_t* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= height_)
        throw std::out_of_range("Scan line outside the bitmap");
    return bits_.data() + static_cast<std::size_t>(y) * width_ * 3;
}

QImage TBitmap::ToQImage() const
{
    // An empty picture gives a null QImage rather than a zero-sized one.
    if (Empty())
        return QImage();
    QImage image(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = ScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        // qRgb sets alpha to 255, as Format_RGB32 expects, and turns the stored blue-first order
        // into red, green, blue.
        for (int x = 0; x < width_; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

TBitmap TBitmap::FromQImage(const QImage& image)
{
    // The constructor applies CheckSize, so an oversized QImage raises std::invalid_argument
    // rather than EInvalidGraphic.
    TBitmap bmp(image.width(), image.height());
    if (bmp.Empty())
        return bmp;
    // Converting to non-premultiplied ARGB32 gives one QRgb per pixel whatever the input format,
    // and the colour channels are then read without regard to alpha.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bmp.height_; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* dst = bmp.ScanLine(y);
        for (int x = 0; x < bmp.width_; ++x, dst += 3) {
            dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
            dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
            dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
        }
    }
    return bmp;
}

void TBitmap::LoadFromBytes(const QByteArray& bytes)
{
    LoadFromBytes(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> b)
{
    constexpr std::size_t kFileHeader = 14;
    // Needs the 14-byte file header plus the 4-byte info-header size before anything else is read.
    if (b.size() < kFileHeader + 4 || b[0] != 'B' || b[1] != 'M')
        Invalid("not a bitmap file");
    // offBits is where the pixel rows begin; infoSize is the length of the info header that starts
    // at byte 14.
    const std::uint32_t offBits = U32(b, 10);
    const std::uint32_t infoSize = U32(b, 14);
    // Headers shorter than 40 bytes are refused; longer ones are read only through their first 40
    // bytes.
    if (infoSize < 40)
        Invalid(Substitute("unsupported header (size %1)", {std::to_string(infoSize)}));
    if (b.size() < kFileHeader + 40)
        Invalid("truncated header");
    // Offsets 18 to 46 are fields of the 40-byte header; the height is signed because a negative
    // value marks top-down rows.
    const auto width = static_cast<std::int32_t>(U32(b, 18));
    const auto rawHeight = static_cast<std::int32_t>(U32(b, 22));
    const std::uint32_t planes = U16(b, 26);
    const std::uint32_t bpp = U16(b, 28);
    const std::uint32_t compression = U32(b, 30);
    std::uint32_t clrUsed = U32(b, 46);

    if (planes != 1)
        Invalid(Substitute("plane count %1", {std::to_string(planes)}));
    // INT32_MIN is refused because negating it for a top-down height would overflow.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        Invalid("bad size");
    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    if (std::int64_t{width} * height > MaxPixels)
        Invalid("picture too large");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        Invalid(Substitute("%1 bits per pixel are not supported", {std::to_string(bpp)}));

    if (compression == 3 && bpp == 32) {
        // Bit fields follow a 40-byte header; later headers hold them in place.
        if (b.size() < kFileHeader + 40 + 12)
            Invalid("truncated header");
        // Only masks that match the plain blue, green, red byte order are accepted, so 32-bit
        // pixels can then be read like 24-bit ones.
        if (U32(b, 54) != 0x00FF0000 || U32(b, 58) != 0x0000FF00 || U32(b, 62) != 0x000000FF)
            Invalid("unsupported colour masks");
    } else if (compression != 0) {
        Invalid("compressed bitmaps are not supported");
    }

    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // A colour count of zero means the full table of 2^bpp entries, e.g. 256 entries at 8
        // bits.
        if (clrUsed == 0)
            clrUsed = 1u << bpp;
        if (clrUsed > (1u << bpp))
            Invalid("palette too large");
        // The palette follows the info header with four bytes per entry (blue, green, red,
        // reserved), so the low byte of each U32 is blue.
        const std::size_t palAt = kFileHeader + infoSize;
        if (palAt + std::size_t{clrUsed} * 4 > b.size())
            Invalid("truncated palette");
        for (std::uint32_t i = 0; i < clrUsed; ++i)
            palette.push_back(U32(b, palAt + std::size_t{i} * 4));
    }

    // Rows are padded to a multiple of 4 bytes. Width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes; at 1 bit it gives (3 + 31) / 32 * 4 = 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // Dividing the remaining bytes by the stride, rather than multiplying the stride by the
    // height, keeps this check from overflowing.
    if (offBits < kFileHeader + infoSize || offBits > b.size()
        || (b.size() - offBits) / stride < static_cast<std::size_t>(height))
        Invalid("truncated pixel data");

    TBitmap result(width, height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = b.data() + offBits + stride * static_cast<std::size_t>(row);
        // Bottom-up files store the last picture row first, so file row 0 lands in scan line
        // height - 1.
        std::uint8_t* dst = result.ScanLine(topDown ? row : height - 1 - row);
        for (int x = 0; x < width; ++x, dst += 3) {
            if (bpp <= 8) {
                // Pixels fill each byte from its high bits down.
                const std::size_t bit = static_cast<std::size_t>(x) * bpp;
                // Example at 4 bits: x = 0 reads from bit 0 and shifts by 8 - 4 - 0 = 4, giving
                // the high nibble; x = 1 reads from bit 4 and shifts by 0, giving the low nibble.
                // At 8 bits the shift is always 0.
                const unsigned index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // A file may declare fewer palette entries than its indexes can reach, so each
                // index is checked.
                if (index >= palette.size())
                    Invalid("palette index out of range");
                const std::uint32_t q = palette[index];
                dst[0] = static_cast<std::uint8_t>(q & 0xFF);
                dst[1] = static_cast<std::uint8_t>((q >> 8) & 0xFF);
                dst[2] = static_cast<std::uint8_t>((q >> 16) & 0xFF);
            } else {
                // The file stores blue, green, red as TBitmap does; at 32 bits the fourth byte is
                // passed over by the step of bpp / 8.
                const std::uint8_t* p = src + static_cast<std::size_t>(x) * (bpp / 8);
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
            }
        }
    }
    // The background colour is not part of the file, so the current one is carried into result
    // before the move replaces *this.
    result.bkColor_ = bkColor_;
    *this = std::move(result);
}

void TBitmap::LoadFromResourceName(const QString& name)
{
    LoadFromBytes(LoadResource(name));
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const
{
    // Uses the same 4-byte row padding as LoadFromBytes, at 24 bits per pixel.
    const std::size_t stride = ((static_cast<std::size_t>(width_) * 24 + 31) / 32) * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageSize);
    // A 14-byte file header, then a 40-byte info header: 54 bytes before the pixels, which is why
    // the size and offset fields use 54.
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(54 + imageSize));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width_));
    // A positive height declares bottom-up rows, so the loop below writes the last scan line
    // first.
    Put32(out, static_cast<std::uint32_t>(height_));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // BI_RGB
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int row = height_ - 1; row >= 0; --row) {
        const std::uint8_t* src = ScanLine(row);
        out.insert(out.end(), src, src + static_cast<std::size_t>(width_) * 3);
        // Pads each row with zeros up to the stride, e.g. at width 1, three pixel bytes plus one
        // zero byte.
        out.resize(out.size() + (stride - static_cast<std::size_t>(width_) * 3), 0);
    }
    return out;
}

void BitBlt(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy)
{
    // Copying src first means the memcpy calls below never see overlapping memory when both
    // pictures are the same.
    if (&dest == &src) {
        const TBitmap copy = src;
        BitBlt(dest, x, y, w, h, copy, sx, sy);
        return;
    }
    // Clip against the source, then against the destination, moving both origins together.
    auto clip = [&](int& a, int& sa, int& len, int limitDest, int limitSrc) {
        // A negative source origin moves the destination origin forward by the same amount and
        // shortens the span; a negative destination origin is handled the same way. Example: x =
        // -2, sx = 0, w = 10 becomes x = 0, sx = 2, w = 8, and is then limited to both widths.
        if (sa < 0) {
            a -= sa;
            len += sa;
            sa = 0;
        }
        if (a < 0) {
            sa -= a;
            len += a;
            a = 0;
        }
        len = std::min({len, limitDest - a, limitSrc - sa});
    };
    clip(x, sx, w, dest.Width(), src.Width());
    clip(y, sy, h, dest.Height(), src.Height());
    // Clipping leaves no width or height when the areas do not overlap, e.g. when an origin lies
    // past the right edge.
    if (w <= 0 || h <= 0)
        return;
    for (int row = 0; row < h; ++row)
        std::memcpy(dest.ScanLine(y + row) + static_cast<std::size_t>(x) * 3,
            src.ScanLine(sy + row) + static_cast<std::size_t>(sx) * 3, static_cast<std::size_t>(w) * 3);
}

} // namespace vrn::platform
