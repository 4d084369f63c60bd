/*
 * Checks the skinned dialog TformObject2, a frameless window whose caption has a close button and
 * no other button, through its hit testing, hover timer, caption drag, painting and sizing. Each
 * test builds a shown dialog through Dialog, which asks ShownForm for a size. 293 x 177 recurs
 * because SetClientSize(273, 117) produces it. Hit-test expectations sit in a table of points
 * computed from the live width and height, so the same rows hold at any size. Skin tests call
 * UseSkin before the dialog exists, because the skin is read at the first show.
 */
#include "skin/skinned_dialog.h"

#include "platform/gfx/png_image.h"
#include "platform/sys/program_folder.h"
#include "support/skin_fixture.h"
#include "support/text.h"

#include "caption_drag_cases.h"
#include "close_button_cases.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using vrn::platform::ColorToHex;
using vrn::platform::TColor;
using vrn::platform::TPNGObject;
using vrn::test::CountPixelsOffThePicture;
using vrn::test::Hover;
using vrn::test::MaxDifference;
using vrn::test::PixelColor;

namespace vrn::test {
// Runs the shared close-button suite against TformObject2 under the prefix Dialog.
INSTANTIATE_TYPED_TEST_SUITE_P(Dialog, CloseButtonTest, TformObject2);
// Runs the shared caption-drag suite against TformObject2 under the same prefix.
INSTANTIATE_TYPED_TEST_SUITE_P(Dialog, CaptionDragTest, TformObject2);
} // namespace vrn::test

namespace {

// Derives from the close-button fixture so these tests can reuse its ShownForm, CloseArea,
// ExpectedClose and UseSkin helpers.
class SkinnedDialogTest : public vrn::test::CloseButtonTest<TformObject2> {
protected:
    // Wider than skin 1's picture (322), so the close button sits on the flat fill.
    std::unique_ptr<TformObject2> Dialog(int w = 538, int h = 384) { return ShownForm<TformObject2>(w, h); }
};

// One hit-test expectation: a label for the failure message, a point derived from the window size,
// and the code that point must return.
struct HitCase {
    const char* what;
    // A function of the width and height rather than a fixed point, so that a row such as W - 33
    // lands on the same button pixel at any width.
    QPoint (*at)(int W, int H);
    int code;
};

// With the close rectangle at (W - 33, 0, W, 19), the hot zone covers x from W - 33 to W - 6 and y
// from 5 to 18. The five right columns and the rows above stay caption. Rows below 50 are caption,
// and the outer 10 pixels on the other sides are border.
const HitCase kHitCases[] = {
    {"inside the close picture's right margin", [](int W, int) { return QPoint(W - 3, 10); }, HTCAPTION},
    {"above the close button", [](int W, int) { return QPoint(W - 20, 2); }, HTCAPTION},
    {"last row above the hot zone", [](int W, int) { return QPoint(W - 20, 4); }, HTCAPTION},
    {"first pixel of the close hot zone", [](int W, int) { return QPoint(W - 33, 5); }, HTCLOSE},
    {"last pixel of the close hot zone", [](int W, int) { return QPoint(W - 6, 18); }, HTCLOSE},
    {"first of the right 5 columns", [](int W, int) { return QPoint(W - 5, 18); }, HTCAPTION},
    {"left of the close button", [](int W, int) { return QPoint(W - 34, 10); }, HTCAPTION},
    {"below the close button", [](int W, int) { return QPoint(W - 20, 19); }, HTCAPTION},
    {"where a maximise button would be", [](int W, int) { return QPoint(W - 50, 10); }, HTCAPTION},
    {"top-left corner", [](int, int) { return QPoint(0, 0); }, HTCAPTION},
    {"top-right corner", [](int W, int) { return QPoint(W - 1, 0); }, HTCAPTION},
    {"last caption row", [](int, int) { return QPoint(100, 49); }, HTCAPTION},
    {"first client row", [](int, int) { return QPoint(100, 50); }, HTCLIENT},
    {"left edge", [](int, int) { return QPoint(0, 100); }, HTBORDER},
    {"right edge", [](int W, int) { return QPoint(W - 1, 100); }, HTBORDER},
    {"bottom-right corner", [](int W, int H) { return QPoint(W - 1, H - 1); }, HTBORDER},
    {"bottom-left corner", [](int, int H) { return QPoint(0, H - 1); }, HTBORDER},
    {"last client pixel", [](int W, int H) { return QPoint(W - 11, H - 11); }, HTCLIENT},
    {"outside the window", [](int W, int) { return QPoint(W, 10); }, HTNOWHERE},
};

TEST_F(SkinnedDialogTest, HitTestKnowsOnlyTheCloseButtonAndTheCaption)
{
    auto w = Dialog(293, 177);
    const int W = w->width(), H = w->height();
    for (const HitCase& c : kHitCases) {
        const QPoint p = c.at(W, H);
        // The label and coordinates identify the failing row, because the loop runs all cases
        // under one test.
        EXPECT_EQ(w->MsgNCHitTest(p), c.code) << c.what << " at (" << p.x() << ", " << p.y() << ")";
    }
    // At W = 293 this is (260, 0, 293, 19): the rectangle includes the margins that the table
    // expects to report HTCAPTION.
    EXPECT_EQ(w->GetCloseButtonRect(), vrn::platform::Rect(W - 33, 0, W, 19));
}

TEST_F(SkinnedDialogTest, NoPointGivesAResizeOrAnotherButtonCode)
{
    // 200 x 50 is the smallest size, the one resize clamps to in
    // ResizingKeepsSquareCornersAndTheClientInset.
    for (QSize size : {QSize(293, 177), QSize(200, 50), QSize(700, 500)}) {
        auto w = Dialog(size.width(), size.height());
        // If the size were not honoured, the scan would miss part of the window or cover points
        // outside it.
        ASSERT_EQ(w->size(), size);
        int bad = 0;
        // Runs from -1 to the size inclusive, so the one-pixel ring just outside the window is
        // checked as well.
        for (int y = -1; y <= size.height(); ++y)
            for (int x = -1; x <= size.width(); ++x) {
                const int code = w->MsgNCHitTest(QPoint(x, y));
                // By the standard values this range spans the minimise and maximise buttons and
                // the eight resize edges and corners, and leaves out HTBORDER and HTCLOSE. Only
                // the first three offenders are reported, so one bad size cannot flood the log.
                if ((code >= HTMINBUTTON && code <= HTBOTTOMRIGHT) && ++bad <= 3)
                    ADD_FAILURE() << "(" << x << ", " << y << ") gives " << code;
            }
        EXPECT_EQ(bad, 0) << size.width() << " x " << size.height();
    }
}

TEST_F(SkinnedDialogTest, HoverShowsTheHoverPictureUntilTheTimerSeesTheCursorGone)
{
    auto w = Dialog();
    const TColor fill = w->SkinColor();
    const int W = w->width();
    // The timer reads the real cursor position, so the cursor must sit over the button; Hover
    // alone would let the first timer tick clear the hot state.
    QCursor::setPos(w->mapToGlobal(QPoint(W - 20, 10)));
    Hover(*w, QPoint(W - 20, 10));
    ASSERT_TRUE(w->ButtonState().CloseHot);
    EXPECT_TRUE(w->ButtonState().TimerActive);
    EXPECT_LE(MaxDifference(CloseArea(*w), ExpectedClose("Close_Hover", fill, -1)), 1);
    EXPECT_GT(MaxDifference(CloseArea(*w), ExpectedClose("Close_Normal", fill, 0)), 1);

    // Further moves over the button, or off it, redraw nothing.
    const int before = w->CaptionRedrawCount();
    Hover(*w, QPoint(W - 10, 15));
    Hover(*w, QPoint(150, 30));
    EXPECT_EQ(w->CaptionRedrawCount(), before);
    // The cursor was never moved from W - 20, 10, so the tick keeps the button hot and the timer
    // running.
    w->Timer_uiTimer(); // the cursor is still over it
    EXPECT_TRUE(w->ButtonState().CloseHot);

    // W - 3 lies inside the close rectangle but outside the hot zone, so the next tick clears the
    // hot state. That costs exactly one caption redraw and stops the timer.
    QCursor::setPos(w->mapToGlobal(QPoint(W - 3, 10))); // the right margin is not the button
    w->Timer_uiTimer();
    EXPECT_FALSE(w->ButtonState().CloseHot);
    EXPECT_FALSE(w->ButtonState().TimerActive);
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);
    EXPECT_LE(MaxDifference(CloseArea(*w), ExpectedClose("Close_Normal", fill, 0)), 1);

    // Moving over the right margin or the rows above does not make it hot.
    Hover(*w, QPoint(W - 3, 10));
    Hover(*w, QPoint(W - 20, 2));
    EXPECT_FALSE(w->ButtonState().CloseHot);
}

TEST_F(SkinnedDialogTest, DoubleClickOnTheCaptionLeavesSizeAndPlace)
{
    auto w = Dialog(293, 177);
    const QRect before = w->geometry();
    // The three points are caption, the place where a maximise button would be, and client. None
    // of them may maximise the dialog or change its geometry.
    for (QPoint p : {QPoint(100, 30), QPoint(w->width() - 50, 10), QPoint(100, 100)}) {
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(w.get(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(w.get(), Qt::LeftButton, {}, p);
        // Delivers any queued work from the clicks before the state is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isMaximized());
        EXPECT_EQ(w->geometry(), before) << p.x() << ", " << p.y();
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(SkinnedDialogTest, CaptionDragMovesTheDialog)
{
    auto w = Dialog(293, 177);
    const QRect start = w->geometry();
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(100, 30));
    QTest::mouseMove(w.get(), QPoint(130, 45));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(130, 45));
    // The press moves 30 right and 15 down between (100, 30) and (130, 45), and the window follows
    // by the same offset.
    EXPECT_EQ(w->geometry(), start.translated(30, 15));

    // A press in the client area or on a border moves nothing.
    const QRect moved = w->geometry();
    // The three points are client, the left border and the bottom-right corner. The dialog does
    // not resize, so none of them may change the geometry.
    for (QPoint p : {QPoint(100, 100), QPoint(2, 100), QPoint(w->width() - 2, w->height() - 2)}) {
        QTest::mousePress(w.get(), Qt::LeftButton, {}, p);
        QTest::mouseMove(w.get(), p + QPoint(40, 40));
        QTest::mouseRelease(w.get(), Qt::LeftButton, {}, p + QPoint(40, 40));
        EXPECT_EQ(w->geometry(), moved);
    }
}

// number is the skin asked for and colour is the expected fill in hex. The window size decides
// whether the dialog is smaller or larger than the picture.
struct SkinCase {
    QByteArray number;
    const char* shown; // the skin whose picture is shown
    const char* colour;
    int windowW, windowH;
};

// Every pixel below the title row, corners included, shows the picture at its own window
// coordinates or the fill beyond it: no seam and no cut corner.
TEST_F(SkinnedDialogTest, FrameAndClientShowThePictureThenTheSkinColourWithSquareCorners)
{
    const SkinCase cases[] = {
        {"1", "1", "#C2D5ED", 293, 177}, // the picture is larger than the dialog
        {"2", "2", "#89CAF4", 287, 261}, // 112 rows high
        {"3", "3", "#F0F4E0", 420, 330}, // the dialog is larger than the picture
        {"7", "1", "#C2D5ED", 300, 240}, // no such picture
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.number.constData());
        UseSkin(c.number);
        auto w = Dialog(c.windowW, c.windowH);
        EXPECT_EQ(w->SkinNumber(), QString::fromLatin1(c.shown));
        EXPECT_EQ(ColorToHex(w->SkinColor()), c.colour);
        // An empty mask leaves every pixel of the rectangle visible, so the corners stay square.
        EXPECT_TRUE(w->mask().isEmpty());
        const auto& skin = w->SkinBitmap();
        ASSERT_FALSE(skin.Empty());

        const QImage shot = w->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(c.windowW, c.windowH));
        // The 25 keeps the title row out of the pixel comparison, as the comment above the test
        // describes.
        EXPECT_EQ(CountPixelsOffThePicture(shot, skin, w->SkinColor(), 25), 0);
        // The top corners too, left of the title and right of the close button.
        for (QPoint corner : {QPoint(0, 0), QPoint(c.windowW - 1, 0)}) {
            const TColor expected
                = skin.Contains(corner.x(), corner.y()) ? skin.Pixel(corner.x(), corner.y()) : w->SkinColor();
            EXPECT_EQ(PixelColor(shot, corner.x(), corner.y()), expected) << corner.x();
        }
    }
}

TEST_F(SkinnedDialogTest, ResizingKeepsSquareCornersAndTheClientInset)
{
    auto w = Dialog(300, 200);
    for (QSize size : {QSize(420, 260), QSize(10, 10)}) {
        w->resize(size);
        EXPECT_TRUE(w->mask().isEmpty());
        // The client sits BorderWidth in from the sides and CaptionHeight from the top. The max
        // with 0 covers the smallest size: at 200 x 50 the height is 50 - 50 - 10 = -10, which
        // becomes 0, and the width is 180.
        EXPECT_EQ(w->ClientArea()->geometry(),
            QRect(BorderWidth, CaptionHeight, std::max(w->width() - 2 * BorderWidth, 0),
                std::max(w->height() - CaptionHeight - BorderWidth, 0)));
    }
    // The last resize asked for 10 x 10, and the size was clamped up to the minimum.
    EXPECT_EQ(w->size(), QSize(200, 50)); // the smallest size
}

TEST_F(SkinnedDialogTest, TheBaseFrameIsFramelessAndSizedForItsClient)
{
    // Never shown, so this test checks the state that construction alone sets up.
    TformObject2 w;
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.windowTitle(), vrn::test::q("标题"));
    // The default client is 518 x 324, which is the 538 x 384 default window minus 20 across and
    // 60 down.
    EXPECT_EQ(w.ClientArea()->size(), QSize(518, 324));
    w.SetClientSize(273, 117);
    // 273 + 20 = 293 and 117 + 60 = 177: the frame adds two 10-pixel borders and a 50-row caption
    // plus a 10-row bottom border.
    EXPECT_EQ(w.size(), QSize(293, 177));
    EXPECT_EQ(w.ClientArea()->geometry(), QRect(10, 50, 273, 117));
}

TEST_F(SkinnedDialogTest, FirstShowRunsTheCreationAndReadsTheSkinThen)
{
    UseSkin("3");
    TformObject2 w;
    // Skin 3 is configured at construction, but nothing has been read yet.
    EXPECT_TRUE(w.SkinBitmap().Empty());
    // Switching to skin 2 before show proves that the skin is read at the first show; skin 2's
    // picture is the 112-row one.
    UseSkin("2");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.SkinNumber(), QStringLiteral("2"));
    EXPECT_EQ(w.SkinBitmap().Height(), 112);
}

} // namespace
