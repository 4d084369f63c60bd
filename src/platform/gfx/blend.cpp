/*
 * Blends or fills rectangles of TBitmap pixels in place, first clipping each rectangle to the
 * pictures so that every ScanLine offset stays inside them.
 */
#include "platform/gfx/blend.h"

#include <algorithm>
#include <stdexcept>

namespace vrn::platform {

void AlphaBlend(TBitmap& dest, const TRect& destRect, const TBitmap& src, const TRect& srcRect, int alpha)
{
    if (destRect.Width() != srcRect.Width() || destRect.Height() != srcRect.Height())
        throw std::invalid_argument("AlphaBlend: source and destination sizes differ");
    if (alpha < 0 || alpha > 255)
        throw std::invalid_argument("AlphaBlend: alpha outside 0 .. 255");
    // Blending a picture with itself reads from a copy, so pixels that have already been written
    // are never read back as source.
    if (&dest == &src) {
        const TBitmap copy = src;
        AlphaBlend(dest, destRect, copy, srcRect, alpha);
        return;
    }
    // dx and dy map a destination pixel to its source: source x = x + dx. Example: destRect at 10
    // and srcRect at 4 give dx = -6, so left is at least 6 and source column left + dx is never
    // negative.
    const int dx = srcRect.Left - destRect.Left;
    const int dy = srcRect.Top - destRect.Top;
    // The destination pixels whose source lies inside the source picture as well.
    const int left = std::max({destRect.Left, 0, -dx});
    const int top = std::max({destRect.Top, 0, -dy});
    const int right = std::min({destRect.Right, dest.Width(), src.Width() - dx});
    const int bottom = std::min({destRect.Bottom, dest.Height(), src.Height() - dy});
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* d = dest.ScanLine(y) + static_cast<std::size_t>(left) * 3;
        const std::uint8_t* s = src.ScanLine(y + dy) + static_cast<std::size_t>(left + dx) * 3;
        // The three channels of a pixel blend alike, so each row is one run of (right - left) * 3
        // bytes.
        for (int n = (right - left) * 3; n > 0; --n, ++d, ++s)
            *d = BlendChannel(*s, *d, alpha);
    }
}

void FillSolidRect(TBitmap& dest, const TRect& rect, TColor color)
{
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, dest.Width());
    const int bottom = std::min(rect.Bottom, dest.Height());
    if (left >= right || top >= bottom)
        return;
    // The channels are taken out of the 0x00BBGGRR colour once and written in the bitmap's blue,
    // green, red order.
    const auto b = static_cast<std::uint8_t>(GetBValue(color));
    const auto g = static_cast<std::uint8_t>(GetGValue(color));
    const auto r = static_cast<std::uint8_t>(GetRValue(color));
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = dest.ScanLine(y) + static_cast<std::size_t>(left) * 3;
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

} // namespace vrn::platform
