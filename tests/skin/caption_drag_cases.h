// The caption drag with real X input, which the main-window and the dialog base share: each test
// program instantiates it for its own class.
#pragma once

#include "skin/skinned_frame.h"
#include "support/caption_clicks.h"
#include "support/eventually.h"
#include "support/skin_fixture.h"
#include "support/x11_input.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vrn::test {

template <class Form> class CaptionDragTest : public SkinFolderTest {
protected:
    void SetUp() override
    {
        if (!OnX11())
            GTEST_SKIP() << "needs a real X display (xcb)";
        SkinFolderTest::SetUp();
    }
};

TYPED_TEST_SUITE_P(CaptionDragTest);

// Creates and shows `w` at (70, 45), 420 x 300, active and placed.
inline bool ShowForDrag(vrn::skin::TSkinnedFrame& w)
{
    w.FormCreate();
    w.setGeometry(70, 45, 420, 300);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowExposed(&w) || !QTest::qWaitForWindowActive(&w, kWindowSystemTimeoutMs))
        return false;
    QTest::qWait(200); // whatever the window manager still sends about the placing
    return true;
}

// The point of the caption that the pointer took hold of stays under the pointer, whether the
// window follows the mouse itself or a window manager moves it: 60 by 30 pixels of movement
// in steps of one pixel move the window 60 by 30 pixels.
TYPED_TEST_P(CaptionDragTest, TheGrabbedPointStaysUnderThePointer)
{
    WithAndWithoutWindowManager([] {
        TypeParam w;
        ASSERT_TRUE(ShowForDrag(w));
        const QPoint start = w.pos();
        const QPoint grabbed = w.mapToGlobal(QPoint(150, 30));
        ASSERT_TRUE(XMoveTo(grabbed));
        ASSERT_TRUE(XInput({QStringLiteral("mousedown"), QStringLiteral("1")}));
        const QPoint way(60, 30);
        for (int i = 1; i <= way.x(); ++i) {
            ASSERT_TRUE(XMoveTo(grabbed + QPoint(i, i * way.y() / way.x())));
            QTest::qWait(2); // the program sees the steps as they come
        }
        const QPoint expected = start + way;
        // A window manager moves the window at the pointer's next step after it has taken the
        // move over, which on a loaded machine may come after the last one: a step off and back.
        const auto shown = [&] { return XWindowGeometry(w.windowHandle()).topLeft() == expected; };
        bool held = Eventually(shown, 1000);
        for (int tries = 0; tries < 5 && !held; ++tries) {
            XMoveTo(grabbed + way + QPoint(1, 0));
            XMoveTo(grabbed + way);
            held = Eventually(shown, 1000);
        }
        const QPoint heldAt = XWindowGeometry(w.windowHandle()).topLeft();
        ASSERT_TRUE(XInput({QStringLiteral("mouseup"), QStringLiteral("1")}));
        EXPECT_TRUE(held) << "shown at " << heldAt.x() << ", " << heldAt.y() << " from " << start.x() << ", "
                          << start.y();
        EXPECT_TRUE(Eventually([&] { return w.pos() == expected; }))
            << ::testing::PrintToString(w.geometry());
        EXPECT_EQ(w.size(), QSize(420, 300));
    });
}

// A quick drag, its press, move and release sent at once, ends before a window manager has
// taken over the move it was handed: the window still goes where the pointer took it.
TYPED_TEST_P(CaptionDragTest, AQuickDragReleasedBeforeTheWindowManagerTakesItStillMoves)
{
    WithAndWithoutWindowManager([] {
        TypeParam w;
        ASSERT_TRUE(ShowForDrag(w));
        const QPoint start = w.pos();
        const QPoint grabbed = w.mapToGlobal(QPoint(150, 30));
        const QPoint way(40, 20);
        ASSERT_TRUE(XInput({QStringLiteral("mousemove"), QString::number(grabbed.x()),
            QString::number(grabbed.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
            QStringLiteral("mousemove"), QString::number(grabbed.x() + way.x()),
            QString::number(grabbed.y() + way.y()), QStringLiteral("mouseup"), QStringLiteral("1")}));
        const QPoint expected = start + way;
        EXPECT_TRUE(Eventually([&] {
            return w.pos() == expected && XWindowGeometry(w.windowHandle()).topLeft() == expected;
        })) << ::testing::PrintToString(w.geometry())
            << " from " << start.x() << ", " << start.y();
        EXPECT_EQ(w.size(), QSize(420, 300));
        // The drag is over: the pointer moves on without the window.
        ASSERT_TRUE(XMoveTo(grabbed + QPoint(90, 60)));
        QTest::qWait(200);
        EXPECT_EQ(XWindowGeometry(w.windowHandle()).topLeft(), expected);
    });
}

REGISTER_TYPED_TEST_SUITE_P(CaptionDragTest, TheGrabbedPointStaysUnderThePointer,
    AQuickDragReleasedBeforeTheWindowManagerTakesItStillMoves);

} // namespace vrn::test
