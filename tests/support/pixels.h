// InkBox and NearColour: pixel searches and colour comparisons on rendered images.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>

namespace vrn::test {

// Bounding box of the pixels of `area` in `img` for which `inked` holds; empty when none.
template <class F> QRect InkBox(const QImage& img, const QRect& area, F inked)
{
    QRect box;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (inked(img.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Every channel within `tolerance` of the other colour's.
inline bool NearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace vrn::test
