// The close button's cases, which the main-window and the dialog base share: each test program
// instantiates them for its own class.
#pragma once

#include "skin/skinned_frame.h"
#include "support/skin_fixture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vrn::test {

template <class Form> class CloseButtonTest : public SkinFolderTest {
protected:
    // Wider than skin 1's picture (322), so the close button sits on the flat fill.
    static std::unique_ptr<Form> Shown() { return ShownForm<Form>(538, 384); }

    static QImage CloseArea(Form& w)
    {
        return w.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(w.width() - 33, 0, 33, 19);
    }

    // The close button's 33 x 19 area as it should look over a flat fill.
    static QImage ExpectedClose(const char* picture, vrn::platform::TColor fill, int dy)
    {
        return ExpectedPicture(QString::fromLatin1(picture), QSize(33, 19), fill, dy);
    }
};

TYPED_TEST_SUITE_P(CloseButtonTest);

TYPED_TEST_P(CloseButtonTest, PressDragOffAndReleaseKeepsTheWindowOpen)
{
    auto w = this->Shown();
    QSignalSpy commands(w.get(), &TypeParam::SystemCommand);
    const vrn::platform::TColor fill = w->SkinColor();
    const int W = w->width();

    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(W - 20, 10));
    EXPECT_TRUE(w->ButtonState().ClosePressed);
    EXPECT_EQ(QWidget::mouseGrabber(), w.get());
    EXPECT_LE(MaxDifference(this->CloseArea(*w), this->ExpectedClose("Close_Down", fill, 0)), 1);

    QTest::mouseMove(w.get(), QPoint(W - 200, 120));
    EXPECT_TRUE(w->ButtonState().ClosePressed);
    const int before = w->CaptionRedrawCount();
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(W - 200, 120));

    const TCaptionButtonState s = w->ButtonState();
    EXPECT_FALSE(s.MinPressed || s.MaxPressed || s.ClosePressed);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);
    EXPECT_LE(MaxDifference(this->CloseArea(*w), this->ExpectedClose("Close_Normal", fill, 0)), 1);
    EXPECT_EQ(commands.count(), 0);
    EXPECT_TRUE(w->isVisible());

    // Without a new press a release over the button sends nothing.
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(W - 20, 10));
    EXPECT_EQ(commands.count(), 0);
    EXPECT_TRUE(w->isVisible());
}

TYPED_TEST_P(CloseButtonTest, ReleaseOverTheWholeCloseRectangleCloses)
{
    // Pressed in the hot zone, released there, in the button's top rows or in its right margin.
    for (QPoint release : {QPoint(-20, 10), QPoint(-20, 1), QPoint(-2, 10)}) {
        auto w = this->Shown();
        QSignalSpy commands(w.get(), &TypeParam::SystemCommand);
        QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 20, 10));
        QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(w->width(), 0) + release);
        ASSERT_EQ(commands.count(), 1) << release.x() << ", " << release.y();
        EXPECT_EQ(commands.at(0).at(0).toInt(), SC_CLOSE);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->ButtonState().ClosePressed);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

REGISTER_TYPED_TEST_SUITE_P(
    CloseButtonTest, PressDragOffAndReleaseKeepsTheWindowOpen, ReleaseOverTheWholeCloseRectangleCloses);

} // namespace vrn::test
