// ShowsRaisedText: the check that rendered text has TRzLabel's raised look.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "platform/ui/rz_label.h"
#include "support/pixels.h"

namespace vrn::test {

// Whether the text drawn in `area` of `img` has the raised look: text pixels of `text`,
// a highlight that reaches further up and left than the text and a shadow that reaches
// further down and right.
inline testing::AssertionResult ShowsRaisedText(const QImage& img, const QRect& area, const QColor& text)
{
    const QRect ink = InkBox(img, area, [&](const QColor& c) { return NearColour(c, text, 40); });
    const QRect light = InkBox(img, area,
        [](const QColor& c) { return NearColour(c, vrn::platform::TRzLabel::HighlightColor(), 8); });
    const QRect shadow = InkBox(
        img, area, [](const QColor& c) { return NearColour(c, vrn::platform::TRzLabel::ShadowColor(), 8); });
    if (ink.isEmpty() || light.isEmpty() || shadow.isEmpty())
        return testing::AssertionFailure() << "text, highlight or shadow missing (" << !ink.isEmpty() << ", "
                                           << !light.isEmpty() << ", " << !shadow.isEmpty() << ")";
    // The relief follows the glyphs a pixel or two away; a raised frame around the label
    // would also be light up left and dark down right, but far from the text.
    const auto hugs = [](int by) { return by >= 1 && by <= 2; };
    if (!hugs(ink.top() - light.top()) || !hugs(ink.left() - light.left()))
        return testing::AssertionFailure() << "the highlight does not stand just up and left of the text";
    if (!hugs(shadow.bottom() - ink.bottom()) || !hugs(shadow.right() - ink.right()))
        return testing::AssertionFailure() << "the shadow does not fall just down and right of the text";
    return testing::AssertionSuccess();
}

} // namespace vrn::test
