#include "skin/skin_picture.h"

#include "platform/gfx/blend.h"
#include "platform/gfx/gfx_errors.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using vrn::platform::BlendChannel;
using vrn::platform::MakeColor;
using vrn::platform::TBitmap;
using vrn::platform::TColor;

namespace {

// Reference alpha laws computed another way: in doubles, where every exact half is exactly
// representable, so std::lrint's ties-to-even and floor's halves-down rounding apply as intended.
int RightRef(int v)
{
    return 255 - static_cast<int>(std::lrint(255.0 * v / 100.0));
}
int BottomRef(int e)
{
    return 255 - (255 * e + 49) / 100;
}
int CornerRef(int x, int y)
{
    const double d = std::min(std::sqrt(double(x * x + y * y)), 99.0);
    return 255 - static_cast<int>(std::lrint(255.0 * d / 100.0));
}

TBitmap Noise(int w, int h, unsigned seed)
{
    TBitmap bmp(w, h);
    std::mt19937 rng(seed);
    for (auto& b : bmp.Bits())
        b = static_cast<std::uint8_t>(rng());
    return bmp;
}

TColor Blend(TColor src, TColor dest, int alpha)
{
    using namespace vrn::platform;
    return MakeColor(BlendChannel(GetRValue(src), GetRValue(dest), alpha),
        BlendChannel(GetGValue(src), GetGValue(dest), alpha),
        BlendChannel(GetBValue(src), GetBValue(dest), alpha));
}

TColor Average(const TBitmap& bmp)
{
    std::int64_t s[3] = {0, 0, 0};
    for (std::size_t i = 0; i < bmp.Bits().size(); ++i)
        s[i % 3] += bmp.Bits()[i];
    const std::int64_t n = std::int64_t{bmp.Width()} * bmp.Height();
    return MakeColor(static_cast<int>(s[2] / n), static_cast<int>(s[1] / n), static_cast<int>(s[0] / n));
}

// The alpha each pixel of a prepared W x H picture gets, -1 where the loaded pixel stays.
int ExpectedAlpha(int x, int y, int w, int h)
{
    const int v = x - (w - FeatherWidth), e = y - (h - FeatherWidth);
    if (v < 0 && e < 0)
        return -1;
    if (v >= 0 && e >= 0)
        return CornerRef(v, e);
    return v >= 0 ? RightRef(v) : BottomRef(e);
}

} // namespace

TEST(SkinAlpha, RightBandRoundsHalvesToEven)
{
    const int head[] = {255, 252, 250, 247};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(RightBandAlpha(v), head[v]) << v;
    EXPECT_EQ(RightBandAlpha(99), 3);
    const std::pair<int, int> halves[] = {{10, 229}, {30, 179}, {50, 127}, {70, 77}, {90, 25}};
    for (auto [v, alpha] : halves)
        EXPECT_EQ(RightBandAlpha(v), alpha) << v;
    for (int v = 0; v < FeatherWidth; ++v)
        EXPECT_EQ(RightBandAlpha(v), RightRef(v)) << v;
}

TEST(SkinAlpha, BottomBandRoundsHalvesDown)
{
    const int head[] = {255, 252, 250, 247};
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(VerticalAlpha(0, 100, e, 100), head[e]) << e;
    EXPECT_EQ(VerticalAlpha(0, 100, 99, 100), 3);
    const std::pair<int, int> halves[] = {{10, 230}, {30, 179}, {50, 128}, {70, 77}, {90, 26}};
    for (auto [e, alpha] : halves)
        EXPECT_EQ(VerticalAlpha(0, 100, e, 100), alpha) << e;
    for (int e = 0; e < FeatherWidth; ++e) {
        EXPECT_EQ(VerticalAlpha(0, 100, e, 100), BottomRef(e)) << e;
        // The two bands differ by one step exactly at the offsets 10, 50 and 90.
        const bool differs = e == 10 || e == 50 || e == 90;
        EXPECT_EQ(VerticalAlpha(0, 100, e, 100) - RightBandAlpha(e), differs ? 1 : 0) << e;
    }
}

TEST(SkinAlpha, CornerFallsWithTheDistance)
{
    struct Case {
        int x, y, alpha;
    };
    const Case cases[] = {
        {0, 0, 255},
        {1, 0, 252},
        {0, 1, 252},
        {1, 1, 251},
        {0, 99, 3},
        {70, 70, 3},
        {60, 80, 3},
        {99, 99, 3},
        {6, 8, 229},
        {18, 24, 179},
        {30, 40, 127},
        {42, 56, 77},
        {54, 72, 25},
        {10, 0, 229},
        {0, 90, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RadialAlpha(c.x, c.y), c.alpha) << c.x << "," << c.y;
    for (int y = 0; y < FeatherWidth; ++y)
        for (int x = 0; x < FeatherWidth; ++x) {
            ASSERT_EQ(RadialAlpha(x, y), CornerRef(x, y)) << x << "," << y;
            // 3 from d = 98.63 on, including the clamped rim.
            const double d = std::sqrt(double(x * x + y * y));
            ASSERT_EQ(RadialAlpha(x, y) == 3, d >= 98.63) << x << "," << y;
        }
}

TEST(SkinAlpha, VerticalAlphaForOtherPercentages)
{
    struct Case {
        int first, last, n;
        std::vector<int> rows; // alpha of rows 0, 1, ... (as many as listed)
    };
    const Case cases[] = {
        // Falling from A = 255 - floor(20 * 2.55) = 204 to B = floor(40 * 2.55) = 102 over 4 rows.
        {20, 60, 4, {204, 179, 153, 128}},
        // Rising: the same rows counted from B.
        {60, 20, 4, {102, 127, 153, 178}},
        // Equal percentages count as rising; both truncations give A = 179 and B = 178, so
        // the alpha still climbs by one over the rows.
        {30, 30, 3, {178, 178, 179}},
        {50, 50, 2, {127, 127}}, // A = 128, B = 127, a half step rounds down
        {100, 0, 5, {0, 51, 102, 153, 204}},
        {0, 0, 2, {255, 255}},
        // step 255 / 2 = 127.5: a half rounds down.
        {0, 100, 2, {255, 128}},
    };
    for (const Case& c : cases)
        for (std::size_t e = 0; e < c.rows.size(); ++e)
            EXPECT_EQ(VerticalAlpha(c.first, c.last, static_cast<int>(e), c.n), c.rows[e])
                << c.first << " " << c.last << " row " << e;
}

TEST(BlendRectVertical, BlendsRowByRowInsideTheRectangleOnly)
{
    // White over black shows each row's alpha directly.
    TBitmap dest(6, 8);
    TBitmap src(6, 8);
    vrn::platform::FillSolidRect(src, vrn::platform::Rect(0, 0, 6, 8), vrn::platform::clWhite);
    const vrn::platform::TRect rect = vrn::platform::Rect(1, 2, 4, 6);
    BlendRectVertical(dest, src, rect, 60, 20);
    const int rows[] = {102, 127, 153, 178};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            const int want = rect.Contains(x, y) ? rows[y - 2] : 0;
            EXPECT_EQ(dest.Pixel(x, y), MakeColor(want, want, want)) << x << "," << y;
        }
    EXPECT_THROW(BlendRectVertical(dest, src, rect, -1, 20), std::invalid_argument);
    EXPECT_THROW(BlendRectVertical(dest, src, rect, 0, 101), std::invalid_argument);
    const TBitmap before = dest;
    BlendRectVertical(dest, src, vrn::platform::Rect(1, 2, 4, 2), 0, 100); // no rows
    EXPECT_EQ(dest, before);
}

TEST(FillSolidRectUnit, FillsAndLeavesTheBackgroundColourSet)
{
    TBitmap bmp(4, 4);
    const TColor c = MakeColor(0x12, 0x34, 0x56);
    FillSolidRect(bmp, 1, 2, 2, 5, c);
    EXPECT_EQ(bmp.BkColor(), c);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bmp.Pixel(x, y), (x >= 1 && x < 3 && y >= 2) ? c : vrn::platform::clBlack)
                << x << "," << y;
}

TEST(BlendCornerRadial, FillsTheCornerSquareAndBlendsOverTheColour)
{
    const TBitmap src = Noise(130, 120, 9);
    TBitmap dest(130, 120);
    const TColor fill = MakeColor(10, 200, 30);
    BlendCornerRadial(dest, src, 130, 120, fill);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 130; ++x) {
            const bool inSquare = x >= 30 && y >= 20;
            const TColor want
                = inSquare ? Blend(src.Pixel(x, y), fill, CornerRef(x - 30, y - 20)) : vrn::platform::clBlack;
            ASSERT_EQ(dest.Pixel(x, y), want) << x << "," << y;
        }
}

// Every pixel of a prepared picture: the loaded pixel where no band reaches, else the loaded
// pixel blended with its band's alpha over the average colour.
TEST(PrepareSkinBitmap, EveryPixelFollowsItsBand)
{
    const std::pair<int, int> sizes[]
        = {{322, 224}, {100, 100}, {100, 237}, {649, 112}, {101, 100}, {150, 180}};
    for (auto [w, h] : sizes) {
        const TBitmap loaded = Noise(w, h, static_cast<unsigned>(w * 1000 + h));
        TBitmap bmp = loaded;
        TColor average = 0;
        PrepareSkinBitmap(bmp, average);
        ASSERT_EQ(average, Average(loaded)) << w << "x" << h;
        ASSERT_EQ(bmp.Width(), w);
        ASSERT_EQ(bmp.Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int alpha = ExpectedAlpha(x, y, w, h);
                const TColor want
                    = alpha < 0 ? loaded.Pixel(x, y) : Blend(loaded.Pixel(x, y), average, alpha);
                ASSERT_EQ(bmp.Pixel(x, y), want) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

// A picture whose blue channel is 0 except on a few probe pixels of 255 has an average blue of
// 0, so each probe's blue after preparation is exactly the alpha its pixel got.
TEST(PrepareSkinBitmap, ProbePixelsShowTheirAlpha)
{
    const int w = 400, h = 400;
    TBitmap bmp(w, h);
    std::vector<std::pair<int, int>> probes;
    for (int v = 0; v < 100; ++v) {
        probes.push_back({w - 100 + v, 0}); // right band, top row
        probes.push_back({w - 100 + v, h - 101}); // right band, last row above the corner
        probes.push_back({0, h - 100 + v}); // bottom band, first column
        probes.push_back({w - 100 + v, h - 100 + v}); // corner diagonal
    }
    for (auto [x, y] : {std::pair{6, 8}, {18, 24}, {30, 40}, {42, 56}, {54, 72}, {0, 99}, {60, 80}})
        probes.push_back({w - 100 + x, h - 100 + y});
    ASSERT_LT(probes.size() * 255, static_cast<std::size_t>(w * h));
    for (auto [x, y] : probes)
        bmp.SetPixel(x, y, MakeColor(0, 0, 255));
    TColor average = 0;
    PrepareSkinBitmap(bmp, average);
    ASSERT_EQ(vrn::platform::GetBValue(average), 0);
    for (auto [x, y] : probes)
        EXPECT_EQ(vrn::platform::GetBValue(bmp.Pixel(x, y)), ExpectedAlpha(x, y, w, h)) << x << "," << y;
    // Column offset 50 of the right band against row offset 50 of the bottom band.
    EXPECT_EQ(vrn::platform::GetBValue(bmp.Pixel(w - 50, 0)), 127);
    EXPECT_EQ(vrn::platform::GetBValue(bmp.Pixel(0, h - 50)), 128);
    EXPECT_EQ(vrn::platform::GetBValue(bmp.Pixel(w - 100 + 30, h - 100 + 40)), 127);
}

TEST(PrepareSkinBitmap, ShippedPicturesGiveThePanelColours)
{
    struct Case {
        const char* name;
        int w, h;
        const char* average;
    };
    const Case cases[] = {
        {"BACKBMP1", 322, 224, "#C2D5ED"},
        {"BACKBMP2", 649, 112, "#89CAF4"},
        {"BACKBMP3", 215, 237, "#F0F4E0"},
    };
    for (const Case& c : cases) {
        TBitmap loaded;
        loaded.LoadFromResourceName(QString::fromLatin1(c.name));
        ASSERT_EQ(loaded.Width(), c.w) << c.name;
        ASSERT_EQ(loaded.Height(), c.h) << c.name;
        TBitmap bmp = loaded;
        TColor average = 0;
        PrepareSkinBitmap(bmp, average);
        EXPECT_EQ(vrn::platform::ColorToHex(average), c.average) << c.name;
        const int w = c.w, h = c.h;
        EXPECT_EQ(bmp.Pixel(w - 100, 0), loaded.Pixel(w - 100, 0)) << c.name;
        EXPECT_EQ(bmp.Pixel(w - 101, h - 101), loaded.Pixel(w - 101, h - 101)) << c.name;
        EXPECT_EQ(bmp.Pixel(w - 1, 0), Blend(loaded.Pixel(w - 1, 0), average, 3)) << c.name;
        EXPECT_EQ(bmp.Pixel(w - 1, h - 1), Blend(loaded.Pixel(w - 1, h - 1), average, 3)) << c.name;
        EXPECT_EQ(bmp.Pixel(0, h - 1), Blend(loaded.Pixel(0, h - 1), average, 3)) << c.name;
        EXPECT_EQ(bmp.Pixel(w - 50, 0), Blend(loaded.Pixel(w - 50, 0), average, 127)) << c.name;
        EXPECT_EQ(bmp.Pixel(0, h - 50), Blend(loaded.Pixel(0, h - 50), average, 128)) << c.name;
    }
}

TEST(PrepareSkinBitmap, PictureWithoutPixelsRaisesDivisionByZero)
{
    for (auto [w, h] : {std::pair{0, 0}, {0, 150}, {150, 0}}) {
        TBitmap bmp(w, h);
        bmp.SetBkColor(MakeColor(1, 2, 3));
        TColor average = MakeColor(9, 9, 9);
        try {
            PrepareSkinBitmap(bmp, average);
            ADD_FAILURE() << w << "x" << h << " prepared";
        } catch (const vrn::platform::EDivByZero& e) {
            EXPECT_STREQ(e.what(), "Division by zero");
        }
        EXPECT_EQ(average, MakeColor(9, 9, 9));
        EXPECT_EQ(bmp.Width(), w);
        EXPECT_EQ(bmp.Height(), h);
        EXPECT_EQ(bmp.BkColor(), MakeColor(1, 2, 3));
    }
}

TEST(PrepareSkinBitmap, SumsHoldUpToTheLargestPicture)
{
    // 2184 x 3856 = 8,421,504 pixels: white all over, each sum is 2,147,483,520 and still fits.
    TBitmap largest(2184, 3856);
    std::fill(largest.Bits().begin(), largest.Bits().end(), std::uint8_t{255});
    TColor average = 0;
    PrepareSkinBitmap(largest, average);
    EXPECT_EQ(average, vrn::platform::clWhite);

    TBitmap tooLarge(2184, 3857);
    const TBitmap before = tooLarge;
    average = 0;
    EXPECT_THROW(PrepareSkinBitmap(tooLarge, average), vrn::platform::EInvalidGraphic);
    EXPECT_EQ(tooLarge, before);
    EXPECT_EQ(average, 0u);
}

// Smaller than the bands: the same rules clipped to the picture, so the bands and the
// corner cover it and the copied part is empty.
TEST(PrepareSkinBitmap, PicturesBelowTheBandWidthAreClipped)
{
    const std::pair<int, int> sizes[] = {{50, 200}, {200, 40}, {30, 30}, {1, 1}};
    for (auto [w, h] : sizes) {
        const TBitmap loaded = Noise(w, h, static_cast<unsigned>(w + h));
        TBitmap bmp = loaded;
        TColor average = 0;
        PrepareSkinBitmap(bmp, average);
        EXPECT_EQ(average, Average(loaded));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int alpha = ExpectedAlpha(x, y, w, h);
                const TColor want
                    = alpha < 0 ? loaded.Pixel(x, y) : Blend(loaded.Pixel(x, y), average, alpha);
                ASSERT_EQ(bmp.Pixel(x, y), want) << w << "x" << h << " at " << x << "," << y;
            }
    }
}
