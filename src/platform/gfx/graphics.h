// TColor and TRect: the 0x00BBGGRR colour with its named colours, and the half-open rectangle.
#pragma once

#include <QColor>
#include <cstdint>
#include <string>

namespace vrn::platform {

// A colour in the class library's layout: 0x00BBGGRR (red in the lowest byte).
using TColor = std::uint32_t;

constexpr TColor MakeColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// Named colours of the class library that the system draws with.
constexpr TColor clBlack = MakeColor(0x00, 0x00, 0x00);
constexpr TColor clWhite = MakeColor(0xFF, 0xFF, 0xFF);
constexpr TColor clSilver = MakeColor(0xC0, 0xC0, 0xC0);
constexpr TColor clCream = MakeColor(0xFF, 0xFB, 0xF0);
constexpr TColor clMoneyGreen = MakeColor(0xC0, 0xDC, 0xC0);

QColor ColorToQColor(TColor c);
TColor QColorToColor(const QColor& c);

// "#RRGGBB", upper-case hexadecimal.
std::string ColorToHex(TColor c);

// A rectangle as the class library has it: left and top included, right and bottom excluded.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}

} // namespace vrn::platform
