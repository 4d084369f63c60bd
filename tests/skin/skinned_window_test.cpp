#include "skin/skinned_window.h"
#include "support/eventually.h"
#include "support/screen_run.h"
#include "support/x11_input.h"

#include "platform/gfx/png_image.h"
#include "platform/sys/program_folder.h"
#include "support/skin_fixture.h"

#include "caption_drag_cases.h"
#include "close_button_cases.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

using vrn::platform::ColorToHex;
using vrn::platform::TColor;
using vrn::platform::TPNGObject;
using vrn::test::CountPixelsOffThePicture;
using vrn::test::Hover;
using vrn::test::MaxDifference;
using vrn::test::MaximisedPlace;
using vrn::test::PixelColor;

namespace vrn::test {
INSTANTIATE_TYPED_TEST_SUITE_P(Window, CloseButtonTest, TformObject);
INSTANTIATE_TYPED_TEST_SUITE_P(Window, CaptionDragTest, TformObject);
} // namespace vrn::test

namespace {

// A program folder of its own, with the options file holding the given skin line.
class SkinnedWindowTest : public vrn::test::SkinFolderTest {
protected:
    std::unique_ptr<TformObject> Window(int w = 538, int h = 384) { return ShownForm<TformObject>(w, h); }

    // The window system reports a new geometry through the event loop, on a real display
    // some time later.
    static void ExpectMaximisedGeometry(const TformObject& w)
    {
        vrn::test::Eventually([&] { return w.geometry() == MaximisedPlace(w); });
        EXPECT_EQ(w.geometry(), MaximisedPlace(w));
    }
    // A restored window may first see the geometry of its maximised state come back.
    static void ExpectGeometry(const TformObject& w, const QRect& expected)
    {
        vrn::test::Eventually([&] { return w.geometry() == expected; });
        EXPECT_EQ(w.geometry(), expected);
    }
};

struct HitCase {
    const char* what;
    QPoint (*at)(int W, int H);
    int restored;
    int maximised;
};

const HitCase kHitCases[] = {
    {"inside the close picture, right 5 columns", [](int W, int) { return QPoint(W - 3, 10); }, HTRIGHT,
        HTCAPTION},
    {"first of the close button's right 5 columns", [](int W, int) { return QPoint(W - 5, 18); }, HTRIGHT,
        HTCAPTION},
    {"last column of the close hot zone", [](int W, int) { return QPoint(W - 6, 18); }, HTCLOSE, HTCLOSE},
    {"first pixel of the close hot zone", [](int W, int) { return QPoint(W - 33, 5); }, HTCLOSE, HTCLOSE},
    {"above the close button", [](int W, int) { return QPoint(W - 20, 4); }, HTTOP, HTCAPTION},
    {"above the maximise button", [](int W, int) { return QPoint(W - 40, 2); }, HTTOP, HTCAPTION},
    {"above the minimise button", [](int W, int) { return QPoint(W - 80, 4); }, HTTOP, HTCAPTION},
    {"top-right corner", [](int W, int) { return QPoint(W - 1, 0); }, HTTOPRIGHT, HTCAPTION},
    {"inner pixel of the top-right corner", [](int W, int) { return QPoint(W - 5, 4); }, HTTOPRIGHT,
        HTCAPTION},
    {"below the top-right corner", [](int W, int) { return QPoint(W - 1, 5); }, HTRIGHT, HTCAPTION},
    {"maximise hot zone, right edge", [](int W, int) { return QPoint(W - 34, 5); }, HTMAXBUTTON, HTMAXBUTTON},
    {"maximise hot zone, left edge", [](int W, int) { return QPoint(W - 63, 18); }, HTMAXBUTTON, HTMAXBUTTON},
    {"below the buttons' 19 rows", [](int W, int) { return QPoint(W - 50, 19); }, HTCAPTION, HTCAPTION},
    {"minimise hot zone, right edge", [](int W, int) { return QPoint(W - 64, 10); }, HTMINBUTTON,
        HTMINBUTTON},
    {"minimise hot zone, left edge", [](int W, int) { return QPoint(W - 93, 5); }, HTMINBUTTON, HTMINBUTTON},
    {"left of the minimise button", [](int W, int) { return QPoint(W - 94, 10); }, HTCAPTION, HTCAPTION},
    {"top-left corner", [](int, int) { return QPoint(0, 0); }, HTTOPLEFT, HTCAPTION},
    {"top edge", [](int, int) { return QPoint(5, 0); }, HTTOP, HTCAPTION},
    {"left grip within the caption band", [](int, int) { return QPoint(4, 30); }, HTLEFT, HTCAPTION},
    {"caption band", [](int, int) { return QPoint(100, 49); }, HTCAPTION, HTCAPTION},
    {"first client row", [](int, int) { return QPoint(100, 50); }, HTCLIENT, HTCLIENT},
    {"left grip", [](int, int) { return QPoint(0, 100); }, HTLEFT, HTBORDER},
    {"left border inside the grip depth", [](int, int) { return QPoint(7, 100); }, HTBORDER, HTBORDER},
    {"right grip", [](int W, int) { return QPoint(W - 1, 100); }, HTRIGHT, HTBORDER},
    {"bottom-right corner", [](int W, int H) { return QPoint(W - 1, H - 1); }, HTBOTTOMRIGHT, HTBORDER},
    {"inner pixel of the bottom-right corner", [](int W, int H) { return QPoint(W - 5, H - 5); },
        HTBOTTOMRIGHT, HTBORDER},
    {"bottom edge", [](int W, int H) { return QPoint(W - 6, H - 1); }, HTBOTTOM, HTBORDER},
    {"bottom-left corner", [](int, int H) { return QPoint(4, H - 1); }, HTBOTTOMLEFT, HTBORDER},
    {"last client pixel", [](int W, int H) { return QPoint(W - 11, H - 11); }, HTCLIENT, HTCLIENT},
    {"outside the window", [](int W, int) { return QPoint(W, 10); }, HTNOWHERE, HTNOWHERE},
};

TEST_F(SkinnedWindowTest, HitTestRestoredAndMaximised)
{
    auto w = Window();
    for (bool maximised : {false, true}) {
        if (maximised) {
            w->SysCommand(SC_MAXIMIZE);
            ExpectMaximisedGeometry(*w);
        }
        ASSERT_EQ(w->isMaximized(), maximised);
        const int W = w->width(), H = w->height();
        for (const HitCase& c : kHitCases) {
            const QPoint p = c.at(W, H);
            EXPECT_EQ(w->MsgNCHitTest(p), maximised ? c.maximised : c.restored)
                << c.what << " at (" << p.x() << ", " << p.y() << "), "
                << (maximised ? "maximised" : "restored") << ", W = " << W;
        }
    }
}

TEST_F(SkinnedWindowTest, ButtonRectanglesFollowTheWindowWidth)
{
    auto w = Window(400, 200);
    EXPECT_EQ(w->GetCloseButtonRect(), vrn::platform::Rect(367, 0, 400, 19));
    EXPECT_EQ(w->GetMaxButtonRect(), vrn::platform::Rect(337, 0, 367, 19));
    EXPECT_EQ(w->GetMinButtonRect(), vrn::platform::Rect(307, 0, 337, 19));
    EXPECT_EQ(w->ClientArea()->geometry(), QRect(10, 50, 380, 140));
}

TEST_F(SkinnedWindowTest, HoverFromCloseToMaximiseRedrawsOnce)
{
    auto w = Window();
    const int W = w->width();
    Hover(*w, QPoint(W - 20, 10));
    EXPECT_TRUE(w->ButtonState().CloseHot);
    EXPECT_TRUE(w->ButtonState().TimerActive);

    const int before = w->CaptionRedrawCount();
    Hover(*w, QPoint(W - 50, 10));
    TCaptionButtonState s = w->ButtonState();
    EXPECT_TRUE(s.MaxHot);
    EXPECT_FALSE(s.CloseHot);
    EXPECT_FALSE(s.MinHot);
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);

    Hover(*w, QPoint(W - 45, 12));
    Hover(*w, QPoint(W - 60, 18));
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);
    // Leaving the buttons for the caption clears nothing by itself: the timer does.
    Hover(*w, QPoint(150, 30));
    EXPECT_TRUE(w->ButtonState().MaxHot);
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);
}

TEST_F(SkinnedWindowTest, TimerClearsTheButtonTheCursorHasLeft)
{
    auto w = Window();
    const int W = w->width();
    QCursor::setPos(w->mapToGlobal(QPoint(W - 80, 10)));
    Hover(*w, QPoint(W - 80, 10));
    ASSERT_TRUE(w->ButtonState().MinHot);
    const int before = w->CaptionRedrawCount();

    w->Timer_uiTimer(); // still over it
    EXPECT_TRUE(w->ButtonState().MinHot);
    EXPECT_EQ(w->CaptionRedrawCount(), before);

    QCursor::setPos(w->mapToGlobal(QPoint(150, 30)));
    w->Timer_uiTimer();
    EXPECT_FALSE(w->ButtonState().MinHot);
    EXPECT_FALSE(w->ButtonState().TimerActive);
    EXPECT_EQ(w->CaptionRedrawCount(), before + 1);
}

TEST_F(SkinnedWindowTest, PressMinimiseReleaseOverMaximiseSendsNothing)
{
    auto w = Window();
    QSignalSpy commands(w.get(), &TformObject::SystemCommand);
    const QRect before = w->geometry();
    const int W = w->width();
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(W - 80, 10));
    EXPECT_TRUE(w->ButtonState().MinPressed);
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(W - 50, 10));
    EXPECT_FALSE(w->ButtonState().MinPressed);
    EXPECT_FALSE(w->ButtonState().MaxPressed);
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(w->isMaximized());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(w->geometry(), before);
}

TEST_F(SkinnedWindowTest, ReleaseCountsTheWholeButtonNotJustItsHotZone)
{
    auto w = Window();
    QSignalSpy commands(w.get(), &TformObject::SystemCommand);
    const int W = w->width();
    // Pressed in the hot zone, released in the top rows of the same button.
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(W - 80, 10));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(W - 80, 1));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), SC_MINIMIZE);
}

TEST_F(SkinnedWindowTest, MaximiseButtonMaximisesAndRestores)
{
    auto w = Window();
    const QRect normal = w->geometry();
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 50, 10));
    EXPECT_TRUE(w->isMaximized());
    ExpectMaximisedGeometry(*w);
    EXPECT_EQ(w->ClientArea()->geometry(), QRect(10, 50, w->width() - 20, w->height() - 60));

    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 50, 10));
    EXPECT_FALSE(w->isMaximized());
    ExpectGeometry(*w, normal);
}

TEST_F(SkinnedWindowTest, DoubleClickOnCaptionMaximisesAndRestores)
{
    auto w = Window();
    const QRect normal = w->geometry();

    QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(150, 200)); // client area
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(150, 200));
    EXPECT_FALSE(w->isMaximized());

    QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_TRUE(w->isMaximized());
    ExpectMaximisedGeometry(*w);

    // A maximised window does not follow a caption drag.
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    QTest::mouseMove(w.get(), QPoint(190, 60));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(190, 60));
    ExpectMaximisedGeometry(*w);

    QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_FALSE(w->isMaximized());
    ExpectGeometry(*w, normal);
}

TEST_F(SkinnedWindowTest, CaptionDragMovesAndGripResizesDownToTheMinimum)
{
    auto w = Window(400, 300);
    const QPoint start = w->pos();
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
    QTest::mouseMove(w.get(), QPoint(190, 55));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(190, 55));
    EXPECT_EQ(w->pos(), start + QPoint(40, 25));
    EXPECT_EQ(w->size(), QSize(400, 300));

    const QPoint topLeft = w->pos();
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(398, 298));
    QTest::mouseMove(w.get(), QPoint(428, 318));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(428, 318));
    EXPECT_EQ(w->geometry(), QRect(topLeft, QSize(430, 320)));

    // The left grip keeps the right edge and stops at 200 x 50.
    const int right = w->x() + w->width();
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(1, 150));
    QTest::mouseMove(w.get(), QPoint(600, 150));
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(600, 150));
    EXPECT_EQ(w->width(), 200);
    EXPECT_EQ(w->x() + w->width(), right);

    w->resize(10, 10);
    EXPECT_EQ(w->size(), QSize(200, 50));
    EXPECT_EQ(w->ClientArea()->geometry(), QRect(10, 50, 180, 0));
}

// The max/restore button's 30 x 22 area as it should look over a flat fill.
QImage ExpectedButton(const QString& picture, TColor fill, int dy)
{
    return vrn::test::ExpectedPicture(picture, QSize(30, 22), fill, dy);
}

TEST_F(SkinnedWindowTest, MaximisedWindowShowsTheRestorePictures)
{
    auto w = Window(); // wider than the picture, so the buttons sit on the flat fill
    const auto button = [&] {
        const vrn::platform::TRect r = w->GetMaxButtonRect();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(r.Left, 0, 30, 22);
    };
    const TColor fill = w->SkinColor();
    EXPECT_LE(MaxDifference(button(), ExpectedButton(QStringLiteral("Max_Normal"), fill, 0)), 1);

    w->SysCommand(SC_MAXIMIZE);
    ASSERT_TRUE(w->isMaximized());
    ExpectMaximisedGeometry(*w);
    ASSERT_GT(w->width(), 538);
    const QImage normal = button();
    EXPECT_LE(MaxDifference(normal, ExpectedButton(QStringLiteral("Restore_Normal"), fill, 0)), 1);
    EXPECT_GT(MaxDifference(normal, ExpectedButton(QStringLiteral("Max_Normal"), fill, 0)), 1);

    Hover(*w, QPoint(w->width() - 50, 10));
    EXPECT_LE(MaxDifference(button(), ExpectedButton(QStringLiteral("Restore_Hover"), fill, -1)), 1);

    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 50, 10));
    EXPECT_LE(MaxDifference(button(), ExpectedButton(QStringLiteral("Restore_Down"), fill, 0)), 1);
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 50, 10));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_LE(MaxDifference(button(), ExpectedButton(QStringLiteral("Max_Hover"), fill, -1)), 1);
}

// The luminance of a colour as the eye weighs it (sRGB), 0 for black to 1 for white.
double Luminance(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How many pixels of a caption button as drawn stand out from the ground they lie on by a
// contrast of 3:1 or more. The glyph takes a small part of the button, so the ground is the
// median luminance; the separator line in the button's first column is no glyph.
int GlyphPixels(const QImage& button)
{
    std::vector<double> lum;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 1; x < button.width(); ++x)
            lum.push_back(Luminance(button.pixel(x, y)));
    std::vector<double> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double ground = sorted[sorted.size() / 2];
    return static_cast<int>(
        std::count_if(lum.begin(), lum.end(), [&](double l) { return Contrast(l, ground) >= 3.0; }));
}

// Every caption glyph reads against the caption it is drawn on, in every skin and state: on
// the skin picture, on the flat fill beyond it, hot, pressed and maximised.
TEST_F(SkinnedWindowTest, CaptionGlyphsStandOutFromTheCaptionInEverySkin)
{
    // A glyph's core: the minimise bar alone is 20 pixels.
    constexpr int kGlyphCore = 12;
    for (const char* skin : {"1", "2", "3"}) {
        UseSkin(skin);
        // Narrow enough for the buttons to lie on the picture, and wider than every picture.
        for (const int width : {250, 700}) {
            auto w = Window(width, 300);
            for (const bool maximised : {false, true}) {
                if (maximised)
                    w->SysCommand(SC_MAXIMIZE);
                const int W = w->width();
                const struct {
                    const char* name;
                    vrn::platform::TRect rect;
                } buttons[] = {
                    {"minimise", w->GetMinButtonRect()},
                    {maximised ? "restore" : "maximise", w->GetMaxButtonRect()},
                    {"close", w->GetCloseButtonRect()},
                };
                for (const auto& b : buttons) {
                    const QPoint inside(b.rect.Left + 15, 10);
                    for (const char* state : {"normal", "hot", "pressed"}) {
                        if (std::string_view(state) == "hot")
                            Hover(*w, inside);
                        if (std::string_view(state) == "pressed")
                            QTest::mousePress(w.get(), Qt::LeftButton, {}, inside);
                        const QImage area = w->grab()
                                                .toImage()
                                                .convertToFormat(QImage::Format_RGB32)
                                                .copy(b.rect.Left, 0, b.rect.Right - b.rect.Left, 19);
                        EXPECT_GE(GlyphPixels(area), kGlyphCore)
                            << "skin " << skin << ", " << W << " wide, " << b.name << ", " << state;
                        if (std::string_view(state) == "pressed")
                            QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(150, 30));
                    }
                    Hover(*w, QPoint(150, 30));
                    w->Timer_uiTimer();
                }
            }
        }
    }
}

struct SkinCase {
    QByteArray number;
    const char* colour;
    int pictureW, pictureH;
    int windowW, windowH;
};

TEST_F(SkinnedWindowTest, FrameAndClientShowThePictureThenTheSkinColour)
{
    const SkinCase cases[] = {
        {"1", "#C2D5ED", 322, 224, 600, 400},
        {"2", "#89CAF4", 649, 112, 500, 300},
        {"3", "#F0F4E0", 215, 237, 420, 330},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.number.constData());
        UseSkin(c.number);
        auto w = Window(c.windowW, c.windowH);
        ASSERT_EQ(w->SkinNumber(), QString::fromLatin1(c.number));
        EXPECT_EQ(ColorToHex(w->SkinColor()), c.colour);
        const auto& skin = w->SkinBitmap();
        ASSERT_EQ(skin.Width(), c.pictureW);
        ASSERT_EQ(skin.Height(), c.pictureH);

        const QImage shot = w->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(c.windowW, c.windowH));
        const int W = c.windowW, H = c.windowH;
        // Leave out the title, icon and buttons (rows above 25) and the rounded corners.
        EXPECT_EQ(CountPixelsOffThePicture(shot, skin, w->SkinColor(), 25,
                      [&](int x, int y) { return (x < 3 || x >= W - 3) && y >= H - 3; }),
            0);
        if (c.number == "2") {
            // Below the picture's last row every border and client pixel is the fill.
            for (int x = 0; x < W; x += 7)
                EXPECT_EQ(PixelColor(shot, x, 112), w->SkinColor()) << x;
        }
    }
}

TEST_F(SkinnedWindowTest, SkinNumberIsReadAtEveryCreationAndFallsBackToOne)
{
    struct {
        const char* what;
        QByteArray options; // empty: no file
        const char* number;
    } const cases[] = {
        {"no options file", "", "1"},
        {"skin 3", "[option]\r\nskin=3\r\n", "3"},
        {"blanks around the value", "[OPTION]\r\nSkin = 2 \r\n", "2"},
        {"a number without a picture", "[option]\r\nskin=7\r\n", "1"},
        {"an empty value", "[option]\r\nskin=\r\n", "1"},
        {"no skin key", "[option]\r\noption_group=3\r\n", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir_.filePath(QStringLiteral("vrn_custom.ini")));
        if (!c.options.isEmpty())
            WriteOptions(c.options);
        auto w = Window(400, 300);
        EXPECT_EQ(w->SkinNumber(), QString::fromLatin1(c.number));
        ASSERT_FALSE(w->SkinBitmap().Empty());
        // The window stays usable: it paints, and its buttons work.
        const QImage shot = w->grab().toImage();
        EXPECT_EQ(PixelColor(shot, 395, 290), w->SkinColor());
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 20, 10));
        EXPECT_FALSE(w->isVisible());
    }
    const auto* first = "[option]\r\nskin=7\r\n";
    WriteOptions(first);
    auto w = Window();
    EXPECT_EQ(ColorToHex(w->SkinColor()), "#C2D5ED");
}

TEST_F(SkinnedWindowTest, WindowIsFramelessWithRoundedCorners)
{
    auto w = Window(300, 200);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->isWindow());
    const QRegion mask = w->mask();
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << ", " << corner.y();
    for (QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(2, 2), QPoint(298, 199), QPoint(150, 100)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << ", " << inside.y();
    EXPECT_EQ(w->minimumSize(), QSize(200, 50));
}

// A window maximised during its creation, before it has a native window, covers the work area
// once shown, with no window manager to do it; restoring then gives back its earlier place.
TEST_F(SkinnedWindowTest, MaximisedBeforeTheFirstShowFillsTheWorkAreaOnceShown)
{
    const struct {
        const char* what;
        bool placed; // the program placed the window before maximising it
        bool created; // FormCreate ran before the maximise
    } cases[] = {
        {"default place", false, true},
        {"placed by the program", true, true},
        {"creation left to the first show", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TformObject w;
        if (c.created)
            w.FormCreate();
        if (c.placed)
            w.setGeometry(70, 45, 420, 300);
        const QRect normal = w.geometry();
        w.SysCommand(SC_MAXIMIZE);
        ASSERT_TRUE(w.isMaximized());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ExpectMaximisedGeometry(w);
        EXPECT_EQ(w.ClientArea()->geometry(),
            QRect(BorderWidth, CaptionHeight, w.width() - 2 * BorderWidth,
                w.height() - CaptionHeight - BorderWidth));
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_EQ(w.windowHandle()->geometry(), w.geometry());

        w.SysCommand(SC_RESTORE);
        EXPECT_FALSE(w.isMaximized());
        ExpectGeometry(w, normal);
    }
}

// On a real display, once without and once under a window manager (openbox), which takes
// over placing, maximising and moving the window. Under the offscreen platform there is no
// window system to take anything over, so these mean nothing there.
class SkinnedWindowOnX11Test : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        if (!vrn::test::OnX11())
            GTEST_SKIP() << "needs a real X display (xcb)";
        SkinnedWindowTest::SetUp();
    }

    // Once on the bare display and once under openbox.
    static void WithAndWithoutWindowManager(const std::function<void()>& check)
    {
        vrn::test::WithAndWithoutWindowManager(check);
    }
};

TEST_F(SkinnedWindowOnX11Test, AfterTheMaximisedStartRestoreGivesTheNormalPlace)
{
    WithAndWithoutWindowManager([] {
        TformObject w;
        w.FormCreate();
        w.setGeometry(70, 45, 420, 300);
        const QRect normal = w.geometry();
        w.SysCommand(SC_MAXIMIZE);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(vrn::test::Eventually([&] { return w.geometry() == MaximisedPlace(w); }))
            << ::testing::PrintToString(w.geometry());
        QTest::qWait(200); // whatever the window system still sends about the maximised start

        w.SysCommand(SC_RESTORE);
        EXPECT_TRUE(vrn::test::Eventually([&] { return w.geometry().size() == normal.size(); }))
            << ::testing::PrintToString(w.geometry());
        EXPECT_FALSE(w.isMaximized());
        EXPECT_EQ(w.geometry().size(), normal.size());
    });
}

TEST_F(SkinnedWindowOnX11Test, ADoubleClickOnTheCaptionMaximisesAndRestores)
{
    WithAndWithoutWindowManager([] {
        TformObject w;
        w.FormCreate();
        w.setGeometry(70, 45, 420, 300);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, vrn::test::kWindowSystemTimeoutMs));
        QTest::qWait(200); // whatever the window manager still sends about the placing
        const QSize normal = w.size();
        const vrn::test::SlowDoubleClicks slow;
        ASSERT_TRUE(vrn::test::XDoubleClick(w.mapToGlobal(QPoint(150, 30))));
        EXPECT_TRUE(vrn::test::Eventually([&] {
            return w.isMaximized() && w.geometry() == MaximisedPlace(w);
        })) << ::testing::PrintToString(w.geometry());
        // Two double-clicks must not make one quadruple click.
        QTest::qWait(vrn::test::SlowDoubleClicks::kIntervalMs + 200);
        ASSERT_TRUE(vrn::test::XDoubleClick(w.mapToGlobal(QPoint(150, 30))));
        EXPECT_TRUE(vrn::test::Eventually([&] { return !w.isMaximized() && w.size() == normal; }))
            << ::testing::PrintToString(w.geometry());
    });
}

// Without a window manager the window maximises itself, within its largest size as a window
// manager keeps it, on the X server too.
TEST_F(SkinnedWindowOnX11Test, AWindowWithAMaximumWidthMaximisesWithinIt)
{
    TformObject w;
    w.FormCreate();
    w.setMaximumWidth(500);
    w.setGeometry(70, 45, 420, 300);
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    w.SysCommand(SC_MAXIMIZE);
    ASSERT_TRUE(w.isMaximized());
    const QRect expected(QPoint(0, 0), QSize(500, MaximisedPlace(w).height()));
    EXPECT_TRUE(vrn::test::Eventually([&] {
        return w.geometry() == expected && vrn::test::XWindowGeometry(w.windowHandle()) == expected;
    })) << ::testing::PrintToString(w.geometry())
        << " shown at " << ::testing::PrintToString(vrn::test::XWindowGeometry(w.windowHandle()));
    EXPECT_TRUE(w.isMaximized());
}

// A window that gets its size after its creation, as a derived window does, is centred at
// that size; restoring after a maximised start gives that place back.
TEST_F(SkinnedWindowTest, AWindowSizedBeforeItsFirstShowIsCentredAtThatSize)
{
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect centred(desk.center() - QRect(0, 0, 700, 500).center(), QSize(700, 500));
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised start" : "normal start");
        TformObject w;
        w.FormCreate();
        w.resize(700, 500);
        if (maximised)
            w.SysCommand(SC_MAXIMIZE);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (maximised) {
            ExpectMaximisedGeometry(w);
            w.SysCommand(SC_RESTORE);
        }
        EXPECT_TRUE(vrn::test::Eventually([&] { return w.geometry() == centred; }))
            << ::testing::PrintToString(w.geometry());
    }
}

TEST_F(SkinnedWindowTest, FirstShowRunsTheCreationWhenNobodyDid)
{
    UseSkin("2");
    TformObject w;
    EXPECT_TRUE(w.SkinBitmap().Empty());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.SkinNumber(), QStringLiteral("2"));
    EXPECT_EQ(w.SkinBitmap().Height(), 112);
}

} // namespace

namespace {

// A window made larger than the screen, as the workbench's windows are on a small or scaled
// screen, is shown and restored inside the screen's available area, with and without a
// window manager, at every scale.
TEST_F(SkinnedWindowTest, AWindowLargerThanTheScreenIsShownAndRestoredInsideIt)
{
    if (!vrn::test::InScreenRun()) {
        for (const auto& s : vrn::test::kSmallScreens)
            EXPECT_TRUE(vrn::test::PassesOnScreen(
                "SkinnedWindowTest.AWindowLargerThanTheScreenIsShownAndRestoredInsideIt", s.factor,
                s.pixels));
        return;
    }
    const struct {
        const char* what;
        QSize size;
        bool placed; // centred by the program, as the comparison does, not by the base
        bool maximised; // at its start, restored afterwards
    } cases[] = {
        {"taller than the screen, centred by the program, maximised", {1000, 700}, true, true},
        {"as wide as the main window, maximised", {993, 604}, false, true},
        {"taller than the screen, centred by the program", {1000, 700}, true, false},
        {"wider than every screen", {1400, 500}, false, false},
    };
    vrn::test::WithAndWithoutWindowManager([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TformObject w;
            w.FormCreate();
            w.resize(c.size);
            if (c.placed)
                w.move(QGuiApplication::primaryScreen()->availableGeometry().center() - w.rect().center());
            if (c.maximised)
                w.SysCommand(SC_MAXIMIZE);
            ASSERT_TRUE(vrn::test::ShowSettled(w));
            if (c.maximised) {
                QTest::qWait(200); // whatever the window system still sends about the maximised start
                w.SysCommand(SC_RESTORE);
                ASSERT_TRUE(vrn::test::Eventually([&] { return !w.isMaximized(); }));
            }
            EXPECT_TRUE(vrn::test::EventuallyInsideTheScreen(w));
            // The caption and the close button are where the mouse can reach them.
            const QRect area = w.screen()->availableGeometry();
            EXPECT_TRUE(area.contains(w.mapToGlobal(QPoint(150, 30))));
            EXPECT_TRUE(area.contains(w.mapToGlobal(QPoint(w.width() - 20, 10))));
        }
    });
}

} // namespace
