// ShowsRaisedText: the check that rendered text has TRzLabel's raised look.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "platform/ui/rz_label.h"
#include "support/pixels.h"

namespace vrn::test {

// Whether the text drawn in `area` of `img` has the raised look: text pixels of `text`, and
// copies of the glyphs a pixel or two away, light up and left, dark down and right. Whatever
// font stands in for the label's, a pixel of such a copy has a text pixel beside it, one or two
// pixels diagonally down right (light) or up left (dark); a raised frame around the label, or
// a relief turned the wrong way, has not.
inline testing::AssertionResult ShowsRaisedText(const QImage& img, const QRect& area, const QColor& text)
{
    const QRect r = area.intersected(img.rect());
    const auto pixels = [&](const QColor& colour, int tolerance) {
        std::vector<QPoint> out;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (NearColour(img.pixelColor(x, y), colour, tolerance))
                    out.emplace_back(x, y);
        return out;
    };
    // The colour most pixels of the area have.
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first);
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // A glyph's edge mixes the text colour into what lies below it: text where that colour
    // is the nearest.
    const auto isText = [&](QPoint p) {
        if (!r.contains(p))
            return false;
        const QColor c = img.pixelColor(p);
        const int d = distance(c, text);
        return d < distance(c, background) && d < distance(c, vrn::platform::TRzLabel::HighlightColor())
            && d < distance(c, vrn::platform::TRzLabel::ShadowColor());
    };
    const std::vector<QPoint> ink = pixels(text, 40);
    const std::vector<QPoint> light = pixels(vrn::platform::TRzLabel::HighlightColor(), 8);
    const std::vector<QPoint> shadow = pixels(vrn::platform::TRzLabel::ShadowColor(), 8);
    if (ink.empty() || light.size() < 5 || shadow.size() < 5)
        return testing::AssertionFailure() << "text, highlight or shadow missing (" << ink.size() << ", "
                                           << light.size() << ", " << shadow.size() << " pixels)";
    // Of the copy's pixels, those with a text pixel on the diagonal towards the text: all but
    // the few that a mixed edge colour happens to bring near the copy's colour.
    const auto hugging = [&](const std::vector<QPoint>& copy, int towards) {
        std::size_t n = 0;
        for (const QPoint& p : copy)
            if (isText(p + QPoint(towards, towards)) || isText(p + QPoint(2 * towards, 2 * towards)))
                ++n;
        return n;
    };
    if (const std::size_t n = hugging(light, 1); n * 10 < light.size() * 9)
        return testing::AssertionFailure() << "the highlight does not stand just up and left of the text ("
                                           << n << " of " << light.size() << " pixels)";
    if (const std::size_t n = hugging(shadow, -1); n * 10 < shadow.size() * 9)
        return testing::AssertionFailure() << "the shadow does not fall just down and right of the text ("
                                           << n << " of " << shadow.size() << " pixels)";
    return testing::AssertionSuccess();
}

} // namespace vrn::test
