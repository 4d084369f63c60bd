/*
 * Converts TColor to and from QColor and hexadecimal text, reading each channel through GetRValue,
 * GetGValue and GetBValue.
 */
#include "platform/gfx/graphics.h"

#include <QColor>
#include <cstdio>

namespace vrn::platform {

QColor ColorToQColor(TColor c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor QColorToColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

std::string ColorToHex(TColor c)
{
    // Seven characters plus the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

} // namespace vrn::platform
