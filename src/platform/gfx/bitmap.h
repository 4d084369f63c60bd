// TBitmap: a 24-bit top-down picture with its background colour, BMP reading and writing, BitBlt.
#pragma once

#include "platform/gfx/graphics.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QImage;

namespace vrn::platform {

// The class library's bitmap, always 24 bits per pixel: rows top-down, each row
// Width() * 3 bytes (blue, green, red per pixel) with no padding, so that the stride
// is exactly Width() * 3. It also keeps the background colour of the drawing context
// it stands for, which FillSolidRect sets and leaves set.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height); // black pixels

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    int Stride() const { return width_ * 3; }

    // Keeps the pixels the old and new sizes share; new pixels are black. Negative sizes and
    // sizes over MaxPixels raise std::invalid_argument.
    void Resize(int width, int height);
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Outside the picture both raise std::out_of_range.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    std::uint8_t* ScanLine(int y); // std::out_of_range outside 0 .. Height() - 1
    const std::uint8_t* ScanLine(int y) const;
    std::vector<std::uint8_t>& Bits() { return bits_; }
    const std::vector<std::uint8_t>& Bits() const { return bits_; }

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }

    // A copy for painting, Format_RGB32.
    QImage ToQImage() const;
    // Any QImage; alpha is dropped (pixels are taken as they are, not composed on black).
    static TBitmap FromQImage(const QImage& image);

    // Uncompressed Windows bitmap files: 24-bit, 32-bit (BI_RGB or the standard BI_BITFIELDS
    // masks, the fourth byte ignored) and 1-, 4- and 8-bit paletted, bottom-up or top-down. Anything else
    // or a damaged file raises EInvalidGraphic and leaves the picture unchanged.
    void LoadFromBytes(std::span<const std::uint8_t> bytes);
    void LoadFromBytes(const QByteArray& bytes);
    // The resource of that name (see LoadResource); EResNotFound when there is none.
    void LoadFromResourceName(const QString& name);

    // A 24-bit bottom-up BI_RGB file with a BITMAPINFOHEADER; the same picture gives the
    // same bytes.
    std::vector<std::uint8_t> SaveToBytes() const;

    friend bool operator==(const TBitmap& a, const TBitmap& b)
    {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.bits_ == b.bits_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bits_;
    TColor bkColor_ = clWhite;
};

// Copies the w x h area at (sx, sy) of src to (x, y) of dest. Only the part that lies inside
// both pictures is copied; the rest of dest is left as it is. dest and src may be the same
// picture, also with overlapping areas.
void BitBlt(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy);

} // namespace vrn::platform
