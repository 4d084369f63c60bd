/*
 * Tests the blending primitives against hand-worked and brute-force values. BlendChannel is
 * checked per channel for rounding, and AlphaBlend for copying one rectangle onto another,
 * clipping, argument checks and source and destination being one picture. FillSolidRect is checked
 * for half-open rectangles, and TColor for its hex text and QColor conversions. Filled paints
 * through FillSolidRect, so the AlphaBlend tests also rely on FillSolidRect filling a whole
 * picture.
 */
#include "platform/gfx/blend.h"

#include <gtest/gtest.h>
#include <random>

using namespace vrn::platform;

namespace {

// Returns a w by h bitmap whose every pixel is c, painted with one FillSolidRect over the full
// picture.
TBitmap Filled(int w, int h, TColor c)
{
    TBitmap bmp(w, h);
    FillSolidRect(bmp, Rect(0, 0, w, h), c);
    return bmp;
}

} // namespace

TEST(BlendChannel, FollowsTheConstantAlphaFormula)
{
    // Worked example for the first commented case: 200*128/255 = 100.392 plus 100*127/255 = 49.804
    // gives 150.196, which rounds to 150.
    struct Case {
        int source, dest, alpha, result;
    };
    // result = round(source * alpha / 255 + dest * (255 - alpha) / 255)
    const Case cases[] = {
        {255, 0, 3, 3}, {0, 255, 3, 252}, {200, 100, 255, 200}, {200, 100, 0, 100},
        {200, 100, 128, 150}, // 150.196
        {10, 20, 127, 15}, // 15.02
        {255, 0, 127, 127}, {255, 0, 128, 128}, {1, 0, 128, 1}, // 0.502
        {1, 0, 127, 0}, // 0.498
        {0, 1, 128, 0}, // 0.498
        {100, 50, 51, 60}, // exactly 60
        {237, 194, 229, 233}, // 232.616
    };
    // The 0.502 and 0.498 pairs sit either side of one half, so plain truncation or a rounding
    // bias fails at least one of them.
    for (const Case& c : cases)
        EXPECT_EQ(BlendChannel(c.source, c.dest, c.alpha), c.result)
            << c.source << " " << c.dest << " " << c.alpha;

    // Never further than half a unit from the exact value, for every input.
    for (int a = 0; a <= 255; ++a)
        for (int s = 0; s <= 255; s += 5)
            for (int d = 0; d <= 255; d += 3) {
                // The exact value is taken in double; s steps by 5 and d by 3, so about 1.1
                // million inputs are checked, and ASSERT stops at the first miss so the output
                // stays short.
                const double exact = (s * a + d * (255.0 - a)) / 255.0;
                ASSERT_LE(std::abs(BlendChannel(s, d, a) - exact), 0.5) << s << " " << d << " " << a;
            }
}

TEST(AlphaBlend, BlendsEachChannelOfTheRectangle)
{
    TBitmap dest = Filled(4, 3, MakeColor(0, 100, 255));
    const TBitmap src = Filled(4, 3, MakeColor(255, 200, 0));
    // Rect takes left, top, right and bottom with right and bottom excluded, so the destination
    // covers x 1 to 2 on row 1. Each channel is BlendChannel(src, dest, 128): 255 over 0 gives
    // 128, 200 over 100 gives 150 and 0 over 255 gives 127.
    AlphaBlend(dest, Rect(1, 1, 3, 2), src, Rect(2, 0, 4, 1), 128);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y == 1;
            EXPECT_EQ(dest.Pixel(x, y), inside ? MakeColor(128, 150, 127) : MakeColor(0, 100, 255))
                << x << "," << y;
        }
}

// Random source bytes make any wrong row or column offset show up as a mismatch; at alpha 255
// AlphaBlend must copy pixels exactly.
TEST(AlphaBlend, TakesEachSourcePixelFromTheSameOffset)
{
    TBitmap src(5, 4);
    std::mt19937 rng(7);
    for (auto& b : src.Bits())
        b = static_cast<std::uint8_t>(rng());
    TBitmap dest = Filled(6, 6, MakeColor(9, 9, 9));
    // Bounds takes left, top, width and height: a 3 by 2 block from source (1,2) lands at
    // destination (2,3).
    AlphaBlend(dest, Bounds(2, 3, 3, 2), src, Bounds(1, 2, 3, 2), 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dest.Pixel(2 + x, 3 + y), src.Pixel(1 + x, 2 + y));
    TBitmap same = dest;
    // A 6 by 6 rectangle is larger than the 5 by 4 source, so this also passes through clipping;
    // at alpha 0 nothing may change.
    AlphaBlend(same, Bounds(0, 0, 6, 6), src, Bounds(0, 0, 6, 6), 0);
    EXPECT_EQ(same, dest);
}

// Clipping must keep the pairing between the two rectangles rather than shift one of them.
// Destination x 2 and 3 pair with source x -1 and 0, and only source 0 exists; the same holds for
// y, so only destination (3,3) turns white.
TEST(AlphaBlend, ClipsToBothPictures)
{
    const TBitmap src = Filled(3, 3, clWhite);
    TBitmap dest = Filled(4, 4, clBlack);
    // The source rectangle starts one pixel outside the source; the destination runs past its edge.
    AlphaBlend(dest, Bounds(2, 2, 4, 4), src, Bounds(-1, -1, 4, 4), 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.Pixel(x, y), (x == 3 && y == 3) ? clWhite : clBlack) << x << "," << y;
}

// A 2 by 2 destination against a 2 by 3 source is refused rather than stretched, and alpha must
// lie in 0 to 255.
TEST(AlphaBlend, RefusesStretchingAndBadAlpha)
{
    TBitmap dest(4, 4);
    const TBitmap src(4, 4);
    EXPECT_THROW(AlphaBlend(dest, Bounds(0, 0, 2, 2), src, Bounds(0, 0, 2, 3), 10), std::invalid_argument);
    EXPECT_THROW(AlphaBlend(dest, Bounds(0, 0, 2, 2), src, Bounds(0, 0, 2, 2), 256), std::invalid_argument);
    EXPECT_THROW(AlphaBlend(dest, Bounds(0, 0, 2, 2), src, Bounds(0, 0, 2, 2), -1), std::invalid_argument);
}

// A new bitmap starts black, so white blended at 51 over black gives 255*51/255 = 51 exactly in
// each channel.
TEST(AlphaBlend, SourceAndDestinationMayBeOnePicture)
{
    TBitmap bmp(2, 1);
    bmp.SetPixel(0, 0, clWhite);
    AlphaBlend(bmp, Bounds(1, 0, 1, 1), bmp, Bounds(0, 0, 1, 1), 51);
    EXPECT_EQ(bmp.Pixel(1, 0), MakeColor(51, 51, 51));
}

// Expected counts: 2 by 3 gives 6; (-2,-2)-(1,1) clips to the single pixel (0,0); x 3 to 9 clips
// to x 3 and 4, giving 2; zero width and inverted rectangles fill nothing.
TEST(FillSolidRect, ExcludesRightAndBottomEdgesAndClips)
{
    struct Case {
        TRect rect;
        int filled;
    };
    const Case cases[] = {
        {Rect(1, 1, 3, 4), 6},
        {Rect(-2, -2, 1, 1), 1},
        {Rect(3, 0, 10, 1), 2},
        {Rect(2, 2, 2, 4), 0},
        {Rect(3, 3, 1, 1), 0},
    };
    for (const Case& c : cases) {
        TBitmap bmp(5, 5);
        FillSolidRect(bmp, c.rect, clCream);
        int filled = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // TRect::Contains is the oracle here, and the fixed counts in the table check that
                // it also excludes the right and bottom edges.
                const bool inside = c.rect.Contains(x, y);
                EXPECT_EQ(bmp.Pixel(x, y), inside ? clCream : clBlack);
                filled += inside;
            }
        EXPECT_EQ(filled, c.filled);
    }
}

// MakeColor keeps red in the lowest byte, while ColorToHex writes red first as uppercase #RRGGBB.
TEST(Colors, HexTextAndQColorAgree)
{
    EXPECT_EQ(ColorToHex(MakeColor(0xC2, 0xD5, 0xED)), "#C2D5ED");
    EXPECT_EQ(ColorToHex(clMoneyGreen), "#C0DCC0");
    EXPECT_EQ(ColorToHex(clCream), "#FFFBF0");
    EXPECT_EQ(MakeColor(1, 2, 3), 0x030201u); // red in the lowest byte
    EXPECT_EQ(ColorToQColor(MakeColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(QColorToColor(QColor(0x89, 0xCA, 0xF4)), MakeColor(0x89, 0xCA, 0xF4));
}
