// TPNGObject: a PNG picture read by our own decoder, drawn with its alpha onto painters and bitmaps.
#pragma once

#include "platform/gfx/bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;

namespace vrn::platform {

// A PNG picture, decoded by our own reader on zlib's inflate. Accepted: 8 bits per sample,
// colour types 0 (grey), 2 (RGB), 3 (palette), 4 (grey + alpha) and 6 (RGBA), no interlace,
// every filter type, tRNS transparency. Every chunk's CRC is checked. Anything else
// (interlaced, other bit depths, truncated, bad CRC, damaged zlib data, too little or too
// much image data) raises EPNGError and leaves the picture unchanged.
class TPNGObject {
public:
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 24;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Straight (not premultiplied) RGBA, 4 bytes per pixel (R, G, B, A), rows top-down.
    const std::vector<std::uint8_t>& Pixels() const { return rgba_; }
    // qRgba of a pixel; std::out_of_range outside the picture.
    QRgb PixelRGBA(int x, int y) const;

    void LoadFromBytes(std::span<const std::uint8_t> bytes);
    void LoadFromBytes(const QByteArray& bytes);
    void LoadFromFile(const QString& fileName); // EPNGError also when the file cannot be read
    // The resource of that name (see LoadResource); EResNotFound when there is none.
    void LoadFromResourceName(const QString& name);

    // Format_ARGB32 (straight alpha); a null image while empty.
    QImage ToQImage() const;

    // Draws the picture with its own transparency (source-over) at (x, y).
    void Draw(QPainter& painter, int x, int y) const;
    // The same onto a bitmap: each channel := src * a / 255 + dest * (255 - a) / 255, rounded.
    // Only the part inside the bitmap is drawn.
    void Draw(TBitmap& dest, int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
    QImage image_; // kept for painting
};

} // namespace vrn::platform
