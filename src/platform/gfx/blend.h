// AlphaBlend and FillSolidRect: constant-alpha blending and solid fills on TBitmap pictures.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"

#include <cstdint>

namespace vrn::platform {

// One channel of the constant-alpha blend: source * alpha / 255 + dest * (255 - alpha) / 255,
// rounded to the nearest integer (the sum over 255 is never an exact half). alpha 255 gives
// the source, alpha 0 the destination.
constexpr std::uint8_t BlendChannel(int source, int dest, int alpha)
{
    return static_cast<std::uint8_t>((source * alpha + dest * (255 - alpha) + 127) / 255);
}

// Source-over blend with a constant alpha (0 .. 255) and no per-pixel alpha: every pixel of
// srcRect in src is blended over the pixel at the same offset in destRect of dest. The two
// rectangles must have the same size (no stretching) and alpha must lie in 0 .. 255, otherwise
// std::invalid_argument. Only pixels inside both pictures take part. dest and src may be the
// same picture.
void AlphaBlend(TBitmap& dest, const TRect& destRect, const TBitmap& src, const TRect& srcRect, int alpha);

// Fills rect (clipped to the picture) with color.
void FillSolidRect(TBitmap& dest, const TRect& rect, TColor color);

} // namespace vrn::platform
