/*
 * Prepares a skin picture so that it can fill windows larger than itself. PrepareSkinBitmap
 * averages the picture's colour and draws into a new bitmap: it copies the picture, fills the
 * right band, the bottom band and the corner square with the average, and blends the original back
 * over them with alphas that fall towards the edges. The alpha laws use integers with explicit
 * rounding, so each result is exact. The caller's bitmap is replaced only at the end, and both
 * errors are thrown before any drawing.
 */
#include "skin/skin_picture.h"

#include "platform/gfx/blend.h"
#include "platform/gfx/gfx_errors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

using vrn::platform::TBitmap;
using vrn::platform::TColor;
using vrn::platform::TRect;

namespace {

// The channel sums are 32-bit signed integers, which bounds a skin picture to
// (2^31 - 1) / 255 pixels: a larger one is refused rather than given an overflowed average.
constexpr std::int64_t kMaxSkinPixels = 8'421'504;

// p / q rounded to the nearest integer, an exact half to the even neighbour (p >= 0, q > 0).
std::int64_t RoundHalfEven(std::int64_t p, std::int64_t q)
{
    // For example, 2550 / 100 is 25.5: n is 25 and twice the rest is 100 == q with n odd, so the
    // result is 26.
    const std::int64_t n = p / q;
    const std::int64_t twice = 2 * (p % q);
    if (twice > q || (twice == q && n % 2 != 0))
        return n + 1;
    return n;
}

// p / q rounded to the nearest integer, an exact half downwards (p >= 0, q > 0).
std::int64_t RoundHalfDown(std::int64_t p, std::int64_t q)
{
    // For example, 50 / 100 gives (100 + 99) / 200 = 0, so an exact half goes down, while 51 / 100
    // gives 1.
    return (2 * p + q - 1) / (2 * q);
}

std::int64_t ISqrt(std::int64_t t)
{
    // The double estimate can be off by one for large t; the two loops settle on the largest r
    // with r * r <= t.
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(t)));
    while (r * r > t)
        --r;
    while ((r + 1) * (r + 1) <= t)
        ++r;
    return r;
}

} // namespace

int RightBandAlpha(int v)
{
    return 255 - static_cast<int>(RoundHalfEven(std::int64_t{255} * std::max(v, 0), 100));
}

int RadialAlpha(int x, int y)
{
    const std::int64_t s = std::int64_t{x} * x + std::int64_t{y} * y;
    // Past distance 99 the alpha keeps its value for 99: 255 - R(252.45) = 3.
    if (s > 99 * 99)
        return 255 - static_cast<int>(RoundHalfEven(255 * 99, 100));
    // 2.55 * sqrt(s) = sqrt(2601 * s) / 20; round half up first, then move an exact half
    // (sqrt(t) = 20k - 10, possible only when s is a square) to the even neighbour.
    const std::int64_t t = 2601 * s;
    // For example, (3, 4) gives t = 65025, sqrt 255, k = 13 and alpha 242. (0, 30) gives sqrt 1530
    // = 20 * 77 - 10 with k odd, so k drops to 76 (76.5 to even).
    std::int64_t k = (ISqrt(t) + 10) / 20;
    if (k > 0 && (20 * k - 10) * (20 * k - 10) == t && k % 2 != 0)
        --k;
    return 255 - static_cast<int>(k);
}

int VerticalAlpha(int FirstPercent, int LastPercent, int e, int n)
{
    const int lo = std::min(FirstPercent, LastPercent);
    const int hi = std::max(FirstPercent, LastPercent);
    // a and b are the source alphas of the lower and the higher transparency; (0, 100) gives a =
    // 255 and b = 0.
    const int a = 255 - lo * 255 / 100;
    const int b = (100 - hi) * 255 / 100;
    const auto moved = static_cast<int>(RoundHalfDown(std::int64_t{e} * (a - b), n));
    // Rising transparency counts down from a and falling transparency counts up from b, so row 0
    // starts at FirstPercent's end. For example, (0, 100) with n = 100 and e = 50 gives 127.5,
    // rounded down to 127, so the alpha is 128.
    return FirstPercent < LastPercent ? a - moved : b + moved;
}

void FillSolidRect(TBitmap& DC, int X, int Y, int Width, int Height, TColor Color)
{
    // Setting the background colour first leaves Color as the target's background;
    // PrepareSkinBitmap puts the original's back afterwards.
    DC.SetBkColor(Color);
    vrn::platform::FillSolidRect(DC, vrn::platform::Bounds(X, Y, Width, Height), Color);
}

void BlendCornerRadial(TBitmap& DestDC, const TBitmap& SrcDC, int Width, int Height, TColor Color)
{
    // Rows and columns outside either bitmap are skipped, which clips the corner for pictures
    // under 100 pixels.
    const int left = Width - FeatherWidth;
    const int top = Height - FeatherWidth;
    FillSolidRect(DestDC, left, top, FeatherWidth, FeatherWidth, Color);
    for (int y = 0; y < FeatherWidth; ++y) {
        const int py = top + y;
        if (py < 0 || py >= DestDC.Height() || py >= SrcDC.Height())
            continue;
        std::uint8_t* d = DestDC.ScanLine(py);
        const std::uint8_t* s = SrcDC.ScanLine(py);
        for (int x = 0; x < FeatherWidth; ++x) {
            const int px = left + x;
            if (px < 0 || px >= DestDC.Width() || px >= SrcDC.Width())
                continue;
            const int alpha = RadialAlpha(x, y);
            for (int c = 0; c < 3; ++c)
                d[px * 3 + c] = vrn::platform::BlendChannel(s[px * 3 + c], d[px * 3 + c], alpha);
        }
    }
}

void BlendRectVertical(
    TBitmap& DestDC, const TBitmap& SrcDC, const TRect& Rect, int FirstPercent, int LastPercent)
{
    if (FirstPercent < 0 || FirstPercent > 100 || LastPercent < 0 || LastPercent > 100)
        throw std::invalid_argument("BlendRectVertical: percentages must lie in 0 .. 100");
    const int n = Rect.Height();
    const int w = Rect.Width();
    if (n <= 0 || w <= 0)
        return;
    for (int e = 0; e < n; ++e) {
        const TRect row = vrn::platform::Bounds(Rect.Left, Rect.Top + e, w, 1);
        vrn::platform::AlphaBlend(DestDC, row, SrcDC, row, VerticalAlpha(FirstPercent, LastPercent, e, n));
    }
}

void PrepareSkinBitmap(TBitmap& Bitmap, TColor& AverageColor)
{
    // Our bitmaps hold 24-bit pixels already, so there is nothing to convert.
    const int w = Bitmap.Width();
    const int h = Bitmap.Height();
    const std::int64_t count = std::int64_t{w} * h;
    if (count == 0)
        throw vrn::platform::EDivByZero("Division by zero");
    if (count > kMaxSkinPixels)
        throw vrn::platform::EInvalidGraphic("Skin picture too large for its average colour");

    std::int32_t sumR = 0, sumG = 0, sumB = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = Bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            sumB += p[0];
            sumG += p[1];
            sumR += p[2];
        }
    }
    const auto n = static_cast<std::int32_t>(count);
    // Each channel is truncated: 1000 pixels whose red values sum to 127999 give red 127.
    const TColor average = vrn::platform::MakeColor(sumR / n, sumG / n, sumB / n);
    AverageColor = average;

    TBitmap second(w, h);
    // The top-left part is copied unchanged. The right strip above the corner and the bottom strip
    // left of it start as the average, so the blends below fade the picture into that colour;
    // neither band overlaps the corner square.
    vrn::platform::BitBlt(second, 0, 0, w - FeatherWidth, h - FeatherWidth, Bitmap, 0, 0);
    FillSolidRect(second, w - FeatherWidth, 0, FeatherWidth, h - FeatherWidth, average);
    FillSolidRect(second, 0, h - FeatherWidth, w - FeatherWidth, FeatherWidth, average);
    BlendCornerRadial(second, Bitmap, w, h, average);
    // Column v of the right band: v = 0 keeps the source at 255, v = 10 gives 229, and v = 99
    // gives 3.
    for (int v = 0; v < FeatherWidth; ++v) {
        const TRect strip = vrn::platform::Bounds(w - FeatherWidth + v, 0, 1, h - FeatherWidth);
        vrn::platform::AlphaBlend(second, strip, Bitmap, strip, RightBandAlpha(v));
    }
    // The bottom band is fully source in its top row and falls to alpha 3 in its 100th row.
    BlendRectVertical(second, Bitmap, vrn::platform::Rect(0, h - FeatherWidth, w - FeatherWidth, h), 0, 100);

    // The fills left the average as second's background, so the original background colour is put
    // back before the swap.
    second.SetBkColor(Bitmap.BkColor());
    Bitmap = std::move(second);
}
