// Skin picture preparation: the average fill colour, and right, bottom and corner bands fading into it.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"

// Preparation of skin pictures: the picture's average colour becomes the window's fill colour
// and the right and bottom bands of the picture fade into it, so that a window larger than the
// picture shows no edge. A bitmap stands for the device context drawn into.

// Width of the faded bands and side of the faded corner square.
constexpr int FeatherWidth = 100;

// Fills (X, Y)-(X + Width, Y + Height), right and bottom edges excluded and clipped to the
// picture, with Color, and leaves Color as the picture's background colour.
void FillSolidRect(
    vrn::platform::TBitmap& DC, int X, int Y, int Width, int Height, vrn::platform::TColor Color);

// Fills the FeatherWidth square at (Width - 100, Height - 100) of DestDC with Color and blends
// each source pixel of that square over it with an alpha that falls with the pixel's distance
// from the square's top-left corner (RadialAlpha). Width and Height are the whole picture's.
void BlendCornerRadial(vrn::platform::TBitmap& DestDC, const vrn::platform::TBitmap& SrcDC, int Width,
    int Height, vrn::platform::TColor Color);

// Blends SrcDC over DestDC inside Rect, row by row, with an alpha that runs from the first row
// towards the other percentage (VerticalAlpha). The percentages are transparencies, 0 (opaque
// source) to 100 (source invisible); outside 0 .. 100 std::invalid_argument.
void BlendRectVertical(vrn::platform::TBitmap& DestDC, const vrn::platform::TBitmap& SrcDC,
    const vrn::platform::TRect& Rect, int FirstPercent, int LastPercent);

// Prepares Bitmap in place and gives its average colour (per channel the sum over all pixels
// divided by the pixel count, truncated). A picture without pixels raises EDivByZero and one
// over 8,421,504 pixels (where the sums would overflow) EInvalidGraphic, both before anything
// changes. Pictures narrower or lower than FeatherWidth are prepared by the same rules with
// everything clipped to the picture, so the bands and corner cover what there is of them.
void PrepareSkinBitmap(vrn::platform::TBitmap& Bitmap, vrn::platform::TColor& AverageColor);

// The alpha laws of the preparation, exact in integers.
// Right band, column offset v = 0 .. 99: 255 - R(2.55 v), halves to the even neighbour.
int RightBandAlpha(int v);
// Corner square, offset (x, y): 255 - R(2.55 d), d = min(sqrt(x^2 + y^2), 99), halves to even.
int RadialAlpha(int x, int y);
// Row e of n rows of BlendRectVertical(FirstPercent, LastPercent), halves rounded down.
int VerticalAlpha(int FirstPercent, int LastPercent, int e, int n);
