/*
 * Tests a popup menu object that shows one row per item at a given screen point over an owner
 * window and runs its own loop in Popup, which returns the chosen index, -1 when the menu ends
 * without a choice and -2 when it cannot open. The MenuTest fixture builds an active owner with a
 * focused line edit and a button, makes menus at (150, 120) with 160-pixel-wide, 30-pixel-high
 * rows, and starts each test's steps from a zero timer inside the menu's loop, with a five-second
 * Esc that ends a menu left open. Keys go to the owner's edit, mouse events are sent to the popup
 * or to owner controls, and results are read from HotIndex, grabbed pixels and counting event
 * filters. Subclasses add real X input and a GesturePad that records the gesture handed on by a
 * press that closes the menu.
 */
#include "skin/popup_menu.h"
#include "skin/skinned_window.h"
#include "support/eventually.h"
#include "support/x11_input.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// kColor fills an item's row and kHotColor the highlighted one; the pixel checks compare grabbed
// pixels with these exact values.
const QColor kColor(0x33, 0x33, 0x33);
const QColor kHotColor(0x48, 0x48, 0x48);
// Item i covers y from 30 i to 30 i + 29 of the popup, and the whole row is 160 wide.
constexpr int kItemHeight = 30;
constexpr int kWidth = 160;

// An active owner window with a text field that has the focus and a button, and the menu's
// items over the owner's top-left corner.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(owner_.get());
        edit_ = new QLineEdit(owner_.get());
        button_ = new QPushButton(QStringLiteral("按钮"), owner_.get());
        layout->addWidget(edit_);
        layout->addWidget(button_);
        owner_->setGeometry(100, 100, 400, 300);
        owner_->show();
        // Without a window manager nobody activates a new window but the program itself.
        owner_->activateWindow();
        // The owner must be active first, because the tests check that opening the menu leaves it
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner_.get()));
        // The key tests send their keys to this edit, and the menu must act on them from there.
        edit_->setFocus();
        // Presses and clicks are counted apart, so a test can tell a press that reached the button
        // from a whole click.
        QObject::connect(button_, &QPushButton::pressed, [this] { ++buttonPresses_; });
        QObject::connect(button_, &QPushButton::clicked, [this] { ++buttonClicks_; });
    }

    std::unique_ptr<TMenuObject> Menu(const QStringList& items)
    {
        // The menu's top-left is the screen point (150, 120), which the layout test reads back as
        // the popup's geometry.
        auto menu
            = std::make_unique<TMenuObject>(owner_.get(), 150, 120, kWidth, kItemHeight, kColor, kHotColor);
        for (const QString& item : items)
            menu->AddItem(item);
        return menu;
    }

    // Runs the menu with the steps started from inside its loop. A menu the steps leave open
    // is closed with Esc, so that a failing test cannot hang.
    int Run(TMenuObject& menu, const std::function<void(QWidget* popup)>& steps)
    {
        // A zero timer fires only once Popup's loop is running, so the popup window exists when
        // the steps start.
        QTimer::singleShot(0, owner_.get(), [&] {
            QWidget* popup = menu.MenuWnd();
            EXPECT_NE(popup, nullptr);
            if (popup)
                steps(popup);
        });
        QTimer rescue;
        rescue.setSingleShot(true);
        // Esc is sent to the focused edit, where the menu takes its keys, so a menu the steps left
        // open still ends and Popup returns.
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the menu was left open";
            QTest::keyClick(edit_, Qt::Key_Escape);
        });
        rescue.start(5000);
        // Popup blocks until the menu ends, running the steps and the rescue from inside its loop.
        return menu.Popup();
    }

    // Item 1's centre is (80, 45).
    static QPoint ItemCentre(int index) { return QPoint(kWidth / 2, index * kItemHeight + kItemHeight / 2); }

    // A mouse event straight to a widget, the way the window system hands it over.
    static void SendMouse(
        QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button = Qt::NoButton)
    {
        // Only a press carries its button in the held set; a move or a release reports no button
        // held, as after a button has come up.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void MoveTo(QWidget* popup, const QPoint& local) { SendMouse(popup, QEvent::MouseMove, local); }

    static QColor Pixel(const QImage& image, const QPoint& p) { return QColor(image.pixel(p)); }

    // The owner owns the edit and the button through their parent, so the raw pointers are valid
    // as long as the owner is.
    std::unique_ptr<QWidget> owner_;
    QLineEdit* edit_ = nullptr;
    QPushButton* button_ = nullptr;
    int buttonPresses_ = 0;
    int buttonClicks_ = 0;
};

TEST_F(MenuTest, LaysOutOneRowPerItemAtTheGivenPlaceWithoutTakingTheActivation)
{
    auto menu
        = Menu({QStringLiteral("导入"), QStringLiteral("----------------------"), QStringLiteral("退出")});
    // No popup window exists until Popup runs.
    EXPECT_EQ(menu->MenuWnd(), nullptr);
    const int result = Run(*menu, [&](QWidget* popup) {
        // Three items give a popup 90 pixels high at the menu's place.
        EXPECT_EQ(popup->geometry(), QRect(150, 120, kWidth, 3 * kItemHeight));
        EXPECT_TRUE(popup->isVisible());
        // Showing the popup leaves the owner active and the edit focused.
        EXPECT_EQ(QApplication::activeWindow(), owner_.get());
        EXPECT_EQ(QApplication::focusWidget(), edit_);
        QTest::keyClick(edit_, Qt::Key_Escape);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(menu->Height(), 3 * kItemHeight);
    // Item rectangles are in popup coordinates: the third starts at y 60.
    ASSERT_EQ(menu->ItemRects().size(), 3);
    EXPECT_EQ(menu->ItemRects()[2], QRect(0, 60, kWidth, kItemHeight));
    // The popup window is gone once Popup has returned.
    EXPECT_EQ(menu->MenuWnd(), nullptr);
    // No visible window of tooltip type is left after the menu ends.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->windowType() == Qt::ToolTip && w->isVisible());
}

// Keys go to the owner's focused control, as they would while the menu is open.
TEST_F(MenuTest, TheMenuKeysMoveTheHighlightAndEndTheMenu)
{
    struct Case {
        std::vector<Qt::Key> keys;
        // result is what Popup must return after the last key.
        std::vector<int> highlights; // after each key but the last
        int result;
    };
    // From no highlight Down goes to 0 and Up to the last item; Down past 2 wraps to 0 and Up from
    // 0 to 2; Return with nothing highlighted gives -1, and Esc gives -1 whatever is highlighted.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Return}, {0}, 0},
        {{Qt::Key_Up, Qt::Key_Return}, {2}, 2},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, {0, 1, 2, 0}, 0},
        {{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, {0, 2, 1}, 1},
        {{Qt::Key_Return}, {}, -1},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}, {0, 1}, -1},
    };
    for (const Case& c : cases) {
        auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        std::vector<int> seen;
        const int result = Run(*menu, [&](QWidget*) {
            for (Qt::Key key : c.keys) {
                QTest::keyClick(edit_, key);
                // The check compares key values, which works because in every case the last key
                // differs from all earlier ones.
                if (menu->MenuWnd() && menu->MenuWnd()->isVisible() && key != c.keys.back())
                    seen.push_back(menu->HotIndex());
            }
        });
        EXPECT_EQ(seen, c.highlights) << "keys: " << c.keys.size();
        EXPECT_EQ(result, c.result) << "keys: " << c.keys.size();
    }
}

TEST_F(MenuTest, OtherKeysStillReachTheOwnersFocusedControl)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
    const int result = Run(*menu, [&](QWidget*) {
        // Letters are not menu keys, so "ab" reaches the edit, while Down and Return are taken by
        // the menu and leave the edit's text as it was.
        QTest::keyClicks(edit_, QStringLiteral("ab"));
        QTest::keyClick(edit_, Qt::Key_Down);
        QTest::keyClick(edit_, Qt::Key_Return);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(edit_->text(), QStringLiteral("ab"));
}

TEST_F(MenuTest, TheHighlightFollowsTheMouseAndIsDrawnInTheHotColour)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    const int result = Run(*menu, [&](QWidget* popup) {
        QImage image = popup->grab().toImage();
        // Before the mouse moves, each row's right edge, away from its text, shows the plain
        // colour.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Pixel(image, QPoint(kWidth - 2, i * kItemHeight + 2)), kColor) << i;

        MoveTo(popup, ItemCentre(1));
        EXPECT_EQ(menu->HotIndex(), 1);
        image = popup->grab().toImage();
        EXPECT_EQ(Pixel(image, QPoint(kWidth - 2, 0 * kItemHeight + 2)), kColor);
        EXPECT_EQ(Pixel(image, QPoint(kWidth - 2, 1 * kItemHeight + 2)), kHotColor);
        EXPECT_EQ(Pixel(image, QPoint(kWidth - 2, 2 * kItemHeight + 2)), kColor);

        // Off the menu (the menu has the mouse captured) and back.
        MoveTo(popup, QPoint(kWidth + 20, 10));
        // The move outside still reaches the popup, which holds the mouse, and it clears the
        // highlight.
        EXPECT_EQ(menu->HotIndex(), -1);
        MoveTo(popup, ItemCentre(2));
        EXPECT_EQ(menu->HotIndex(), 2);
        // A Leave event also clears the highlight and redraws row 2 in the plain colour.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        EXPECT_EQ(menu->HotIndex(), -1);
        EXPECT_EQ(Pixel(popup->grab().toImage(), QPoint(kWidth - 2, 2 * kItemHeight + 2)), kColor);
        MoveTo(popup, ItemCentre(0));
        // A left press on a row chooses it, so the menu returns 0.
        SendMouse(popup, QEvent::MouseButtonPress, ItemCentre(0), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
}

TEST_F(MenuTest, TextIsWhiteAfterASixSpaceIndentAndCutAtTheRightEdge)
{
    // Forty W's are wider than the 160-pixel row, so this text must be cut at the right edge.
    const QString wide = QString(40, QLatin1Char('W'));
    auto menu = Menu({QStringLiteral("W"), wide});
    Run(*menu, [&](QWidget* popup) {
        const QImage image = popup->grab().toImage();
        // The text must start after the width of six spaces in the popup's font.
        const int indent = popup->fontMetrics().horizontalAdvance(QStringLiteral("      "));
        // Where white text begins in the first row.
        int first = -1;
        // The columns are scanned left to right for the first one with a bright pixel in row 0,
        // where the single "W" is drawn.
        for (int x = 0; x < kWidth && first < 0; ++x)
            for (int y = 0; y < kItemHeight; ++y)
                if (qGray(image.pixel(x, y)) > 128) {
                    first = x;
                    break;
                }
        // Where the glyph's ink starts in its advance varies, so a few pixels around the indent
        // are allowed.
        EXPECT_GE(first, indent - 1);
        EXPECT_LE(first, indent + 4);
        // The wide caption runs to the last column of its own row and not into the first.
        bool lastColumn = false;
        // Any white in columns 156 to 158 of row 1 shows that the wide text runs to the edge of
        // its row.
        for (int y = kItemHeight; y < 2 * kItemHeight; ++y)
            lastColumn = lastColumn || qGray(image.pixel(kWidth - 3, y)) > 128
                || qGray(image.pixel(kWidth - 2, y)) > 128 || qGray(image.pixel(kWidth - 4, y)) > 128;
        EXPECT_TRUE(lastColumn);
        // The bottom-right pixel of row 0 keeps the plain colour, so the wide text of row 1 does
        // not spill into row 0.
        EXPECT_EQ(Pixel(image, QPoint(kWidth - 1, kItemHeight - 1)), kColor);
        QTest::keyClick(edit_, Qt::Key_Escape);
    });
}

TEST_F(MenuTest, ASeparatorRunIsAnOrdinaryItem)
{
    // A run of 46 dashes gets no special handling: it can be highlighted and chosen.
    auto menu = Menu({QStringLiteral("甲"), QString(46, QLatin1Char('-')), QStringLiteral("乙")});
    const int result = Run(*menu, [&](QWidget* popup) {
        MoveTo(popup, ItemCentre(1));
        EXPECT_EQ(menu->HotIndex(), 1);
        EXPECT_EQ(Pixel(popup->grab().toImage(), QPoint(kWidth - 2, kItemHeight + 2)), kHotColor);
        // A right press also chooses the row under it, so the separator's index 1 is returned.
        SendMouse(popup, QEvent::MouseButtonPress, ItemCentre(1), Qt::RightButton);
    });
    EXPECT_EQ(result, 1);
}

TEST_F(MenuTest, AMouseThatHasNotMovedSinceAKeyLeavesTheKeyboardsChoice)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    const int result = Run(*menu, [&](QWidget* popup) {
        // The mouse event highlights item 2, and the real cursor is put on the same screen point.
        MoveTo(popup, ItemCentre(2));
        QCursor::setPos(popup->mapToGlobal(ItemCentre(2)));
        QTest::keyClick(edit_, Qt::Key_Down); // from 2 wraps to 0
        EXPECT_EQ(menu->HotIndex(), 0);
        MoveTo(popup, ItemCentre(2)); // the same screen point: not a movement
        EXPECT_EQ(menu->HotIndex(), 0);
        // The press returns the keyboard's choice, 0, and not item 2 under the pointer.
        SendMouse(popup, QEvent::MouseButtonPress, ItemCentre(2), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
}

TEST_F(MenuTest, APressOnAControlOfTheOwnerClosesTheMenuAndReachesTheControlOnce)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
    const int result = Run(*menu, [&](QWidget* popup) {
        MoveTo(popup, ItemCentre(0));
        // A press on the button ends the menu with no choice.
        QTest::mousePress(button_, Qt::LeftButton);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(buttonPresses_, 0); // posted: handled after the menu has gone
    // The press reaches the button later, from the event loop.
    EXPECT_TRUE(vrn::test::Eventually([&] { return buttonPresses_ > 0; }));
    EXPECT_EQ(buttonPresses_, 1);
    // The release after the delivered press makes a whole click.
    QTest::mouseRelease(button_, Qt::LeftButton);
    EXPECT_EQ(buttonClicks_, 1);
    // Running the event loop again brings no second press, so the press was handed on once.
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonPresses_, 1);
}

TEST_F(MenuTest, ACapturedPressOutsideTheMenuGoesToTheWindowUnderTheCursor)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
    const QPoint onButton = button_->mapToGlobal(button_->rect().center());
    const int result = Run(*menu, [&](QWidget* popup) {
        // The button lies outside the popup, which the next check makes sure of.
        const QPoint local = popup->mapFromGlobal(onButton);
        ASSERT_FALSE(popup->rect().contains(local));
        QCursor::setPos(onButton);
        // The press is sent to the popup, which holds the mouse, and must be handed to the button
        // under the cursor.
        SendMouse(popup, QEvent::MouseButtonPress, local, Qt::LeftButton);
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(vrn::test::Eventually([&] { return buttonPresses_ > 0; }));
    EXPECT_EQ(buttonPresses_, 1);
}

TEST_F(MenuTest, AReleaseForAnotherWindowEndsTheMenuAndIsHandedBack)
{
    int releases = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count)
            : n(count)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                ++n;
            return false;
        }
    } counter(releases);
    auto menu = Menu({QStringLiteral("甲")});
    const int result = Run(*menu, [&](QWidget*) {
        button_->installEventFilter(&counter);
        // A right release for the button ends the menu and is not delivered while the menu is
        // open.
        SendMouse(button_, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton);
        EXPECT_EQ(releases, 0);
    });
    EXPECT_EQ(result, -1);
    // After the menu has ended the release is delivered to the button exactly once.
    EXPECT_TRUE(vrn::test::Eventually([&] { return releases > 0; }));
    EXPECT_EQ(releases, 1);
}

TEST_F(MenuTest, MovesForOtherWindowsAreDiscardedWhileTheMenuIsOpen)
{
    int moves = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count)
            : n(count)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseMove)
                ++n;
            return false;
        }
    } counter(moves);
    button_->setMouseTracking(true); // else no move without a button reaches it at all
    button_->installEventFilter(&counter);
    auto menu = Menu({QStringLiteral("甲")});
    Run(*menu, [&](QWidget*) {
        // This move comes while the menu is open.
        SendMouse(button_, QEvent::MouseMove, QPoint(3, 3));
        QTest::keyClick(edit_, Qt::Key_Escape);
    });
    // The move was dropped, not held back, so the button never sees it.
    EXPECT_EQ(moves, 0);
    // Once the menu has ended, moves reach the button again.
    SendMouse(button_, QEvent::MouseMove, QPoint(4, 4));
    EXPECT_EQ(moves, 1);
}

TEST_F(MenuTest, ActivatingAnotherWindowEndsTheMenu)
{
    QWidget other;
    other.setGeometry(600, 100, 100, 100);
    auto menu = Menu({QStringLiteral("甲")});
    const int result = Run(*menu, [&](QWidget* popup) {
        MoveTo(popup, ItemCentre(0));
        // Showing and activating a second window takes the activation from the owner, which ends
        // the menu with -1.
        other.show();
        other.activateWindow();
    });
    EXPECT_EQ(result, -1);
}

// Real clicks through the X server: there the press that closes the menu arrives at the
// menu's grab, and its release follows from the window system, not from the program. Under
// the offscreen platform nothing routes input but the program, so these mean nothing there.
class MenuOnX11Test : public MenuTest {
protected:
    void SetUp() override
    {
        if (!vrn::test::OnX11())
            GTEST_SKIP() << "needs the X server's own input routing (xcb)";
        MenuTest::SetUp();
    }

    // Opens the menu and clicks at `global` from inside its loop, the press and the release
    // almost together.
    int ClickWhileOpen(TMenuObject& menu, const QPoint& global)
    {
        // The real pointer is first put over item 0 and given 50 ms, so the click starts from
        // inside the menu.
        return Run(menu, [&](QWidget* popup) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
            EXPECT_TRUE(vrn::test::XMoveTo(popup->mapToGlobal(ItemCentre(0))));
            QTest::qWait(50);
            EXPECT_TRUE(vrn::test::XClick(global));
        });
    }
};

TEST_F(MenuOnX11Test, AClickOnAControlOfTheOwnerClosesTheMenuAndClicksTheControl)
{
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
    const int result = ClickWhileOpen(*menu, button_->mapToGlobal(button_->rect().center()));
    EXPECT_EQ(result, -1);
    // Both press and release reach the button, one click and one press, and the button is not left
    // held down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonClicks_ == 1; }, 3000));
    EXPECT_EQ(buttonPresses_, 1);
    EXPECT_FALSE(button_->isDown());
}

TEST_F(MenuOnX11Test, AQuickClickOnTheOwnersCaptionButtonActsAndLeavesNoGrab)
{
    TformObject form;
    form.FormCreate();
    form.setGeometry(100, 100, 500, 300);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QSignalSpy commands(&form, &TformObject::SystemCommand);
    // The menu sits below the form's caption, so a click on the maximize button falls outside it.
    TMenuObject menu(&form, 150, 200, kWidth, kItemHeight, kColor, kHotColor);
    menu.AddItem(QStringLiteral("甲"));
    const vrn::platform::TRect max = form.GetMaxButtonRect();
    // The centre of the maximize button's rectangle, two pixels lower, in screen coordinates.
    const QPoint onMax = form.mapToGlobal(QPoint((max.Left + max.Right) / 2, (max.Top + max.Bottom) / 2 + 2));
    const int result = ClickWhileOpen(menu, onMax);
    EXPECT_EQ(result, -1);
    // The click must reach the caption button and send one maximize command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return commands.count() == 1; }, 3000));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands[0][0].toInt(), SC_MAXIMIZE);
    // After a press and release that come almost together, the caption has no button pressed and
    // no widget holds the mouse.
    EXPECT_FALSE(form.ButtonState().MaxPressed);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A pad beside the menu that records the mouse gesture it gets, as a control that drags
// (a caption, a column border, a selection) follows it.
class GesturePad : public QWidget {
public:
    using QWidget::QWidget;
    struct Seen {
        QEvent::Type type;
        QPoint pos;
        Qt::MouseButtons buttons;
    };
    std::vector<Seen> seen;
    int Count(QEvent::Type type) const
    {
        return static_cast<int>(
            std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.type == type; }));
    }
    // The moves made with the button held, in order.
    std::vector<QPoint> Drags() const
    {
        std::vector<QPoint> out;
        for (const Seen& s : seen)
            if (s.type == QEvent::MouseMove && (s.buttons & Qt::LeftButton))
                out.push_back(s.pos);
        return out;
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { Record(e); }
    void mouseMoveEvent(QMouseEvent* e) override { Record(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Record(e); }

private:
    // Positions are stored in the pad's own coordinates.
    void Record(QMouseEvent* e) { seen.push_back({e->type(), e->position().toPoint(), e->buttons()}); }
};

class MenuGestureTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        pad_ = new GesturePad(owner_.get());
        // The pad gets the stretch, so it fills the owner below the edit and the button.
        static_cast<QVBoxLayout*>(owner_->layout())->addWidget(pad_, 1);
        // The layout sizes the pad only after the owner has processed events, so the test waits
        // until it is taller than 100 pixels.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pad_->height() > 100; }, 5000));
    }
    // A point of the pad, in fractions of its size, that the menu does not cover.
    QPoint OnPad(double x, double y) const
    {
        // For example, (0.5, 0.5) is the pad's centre, in screen coordinates.
        const QPoint local(static_cast<int>(pad_->width() * x), static_cast<int>(pad_->height() * y));
        const QPoint global = pad_->mapToGlobal(local);
        // The point must lie outside the area a two-item menu covers, so the press closes the menu
        // rather than choosing an item.
        EXPECT_FALSE(QRect(150, 120, kWidth, 2 * kItemHeight).contains(global));
        return global;
    }
    static void SendButtons(
        QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The same screen point is made local to whichever widget gets the event, so a move sent
        // to the hidden popup carries the popup's own coordinates.
        QMouseEvent e(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // The cursor over `global` before the menu opens: the move that putting it there makes
    // (no button held) must not reach the gesture.
    static void PointAt(const QPoint& global)
    {
        // The cursor must be in place before the menu opens, so the test waits for it and then 20
        // ms more for the move it causes to be handled.
        QCursor::setPos(global);
        (void)QTest::qWaitFor([&] { return QCursor::pos() == global; }, 1000);
        QTest::qWait(20);
    }

    GesturePad* pad_ = nullptr;
};

// The press that closes the menu, as the menu's grab gets it, then the rest of the gesture
// as it still comes to the hidden menu window: the pad gets all of it, at its own points.
TEST_F(MenuGestureTest, ThePressThatClosesTheMenuBeginsAGestureOnWhatWasPressed)
{
    if (vrn::test::OnX11())
        GTEST_SKIP() << "the real pointer's own moves, with no button held, would end the gesture";
    auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
    const QPoint from = OnPad(0.5, 0.5);
    const QPoint to = OnPad(0.8, 0.7);
    // A guarded pointer turns null when the hidden popup window is deleted, which the last check
    // waits for.
    QPointer<QWidget> hidden;
    PointAt(from);
    const int result = Run(*menu, [&](QWidget* popup) {
        hidden = popup;
        // The left press at the pad's point, sent to the popup, closes the menu and starts the
        // gesture.
        SendButtons(popup, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    });
    EXPECT_EQ(result, -1);
    ASSERT_FALSE(hidden.isNull());
    // The rest of the gesture still goes to the hidden popup, with the left button held, as the
    // window system would send it.
    SendButtons(hidden, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendButtons(hidden, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendButtons(hidden, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad_->Count(QEvent::MouseButtonRelease) == 1; }, 3000));
    ASSERT_FALSE(pad_->seen.empty());
    EXPECT_EQ(pad_->seen.front().type, QEvent::MouseButtonPress);
    // The pad gets the press at its own point for the press's screen position.
    EXPECT_EQ(pad_->seen.front().pos, pad_->mapFromGlobal(from));
    EXPECT_EQ(
        pad_->Drags(), (std::vector<QPoint>{pad_->mapFromGlobal((from + to) / 2), pad_->mapFromGlobal(to)}));
    EXPECT_EQ(pad_->seen.back().pos, pad_->mapFromGlobal(to));
    EXPECT_EQ(pad_->Count(QEvent::MouseButtonPress), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.isNull(); }, 3000)); // it goes with the gesture
}

// A gesture whose release never comes to the program ends all the same, and then nothing
// more is handed on: the hidden menu window goes.
TEST_F(MenuGestureTest, AGestureEndsWithoutARelease)
{
    if (vrn::test::OnX11())
        GTEST_SKIP() << "the real pointer's own moves, with no button held, would end the gesture";
    const struct {
        const char* what;
        std::function<void(QWidget* owner, QWidget* hidden, const QPoint& at)> end;
    } cases[] = {
        {"let go over another program: the buttons are up at the next move",
            [](QWidget*, QWidget* hidden, const QPoint& at) {
                SendButtons(hidden, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            }},
        {"the program loses the activation",
            [](QWidget*, QWidget*, const QPoint&) {
                // As the window system reports it when another program is activated.
                Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            }},
        {"the window pressed goes away", [](QWidget* owner, QWidget*, const QPoint&) { owner->hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner is shown and activated again for each case, because one case hides it and
        // another reports the program inactive.
        owner_->show();
        owner_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner_.get()));
        pad_->seen.clear();
        auto menu = Menu({QStringLiteral("甲")});
        const QPoint from = OnPad(0.5, 0.5);
        QPointer<QWidget> hidden;
        PointAt(from);
        Run(*menu, [&](QWidget* popup) {
            hidden = popup;
            SendButtons(popup, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        });
        ASSERT_FALSE(hidden.isNull());
        const QPoint at = OnPad(0.6, 0.6);
        // One move with the button held must reach the pad before the gesture is ended.
        SendButtons(hidden, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pad_->Drags().size() == 1; }, 3000)); // it goes on
        c.end(owner_.get(), hidden, at);
        // In every case the hidden popup window goes, the pad has had only the first press, and no
        // release was made up for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.isNull(); }, 3000));
        EXPECT_EQ(pad_->Count(QEvent::MouseButtonPress), 1);
        EXPECT_EQ(pad_->Count(QEvent::MouseButtonRelease), 0);
    }
}

// The same through the X server: a press outside the menu, moves with the button held and
// the release, made quickly (all of it reaches the menu's grab) or with pauses (the moves
// after the menu has gone reach the window under the cursor).
class MenuGestureOnX11Test : public MenuGestureTest {
protected:
    void SetUp() override
    {
        if (!vrn::test::OnX11())
            GTEST_SKIP() << "needs the X server's own input routing (xcb)";
        MenuGestureTest::SetUp();
    }
};

TEST_F(MenuGestureOnX11Test, APressThatClosesTheMenuDragsWhatWasPressed)
{
    // With no pause the whole gesture reaches the menu's grab; with 150 ms pauses the later moves
    // reach the pad after the menu has gone.
    for (int pause : {0, 150}) {
        SCOPED_TRACE(pause ? "with pauses" : "quick");
        pad_->seen.clear();
        auto menu = Menu({QStringLiteral("甲"), QStringLiteral("乙")});
        const QPoint from = OnPad(0.4, 0.5);
        const QPoint to = OnPad(0.8, 0.8);
        const int result = Run(*menu, [&](QWidget* popup) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
            EXPECT_TRUE(vrn::test::XMoveTo(popup->mapToGlobal(ItemCentre(0))));
            QTest::qWait(50);
            EXPECT_TRUE(vrn::test::XMoveTo(from));
            EXPECT_TRUE(vrn::test::XInput({QStringLiteral("mousedown"), QStringLiteral("1")}));
            for (int step = 1; step <= 4; ++step) {
                if (pause)
                    QTest::qWait(pause);
                // Four steps from the start toward the end, the second at the midpoint and the
                // fourth exactly on the end point.
                EXPECT_TRUE(vrn::test::XMoveTo(from + (to - from) * step / 4));
            }
            EXPECT_TRUE(vrn::test::XInput({QStringLiteral("mouseup"), QStringLiteral("1")}));
        });
        EXPECT_EQ(result, -1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pad_->Count(QEvent::MouseButtonRelease) == 1; }, 5000));
        EXPECT_EQ(pad_->Count(QEvent::MouseButtonPress), 1);
        EXPECT_EQ(pad_->seen.front().pos, pad_->mapFromGlobal(from));
        const std::vector<QPoint> drags = pad_->Drags();
        ASSERT_FALSE(drags.empty());
        EXPECT_EQ(drags.back(), pad_->mapFromGlobal(to));
        EXPECT_EQ(pad_->seen.back().pos, pad_->mapFromGlobal(to));
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The menu's window is found among the top-level widgets by its title.
        const auto menuWindowLeft = [] {
            const QWidgetList tops = QApplication::topLevelWidgets();
            return std::any_of(tops.begin(), tops.end(),
                [](QWidget* w) { return w->windowTitle() == QStringLiteral("FrmMenu"); });
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menuWindowLeft(); }, 3000));
    }
}

TEST_F(MenuTest, NoWindowNoMenu)
{
    // A menu with no owner window cannot open, and Popup returns -2.
    TMenuObject orphan(nullptr, 0, 0, kWidth, kItemHeight, kColor, kHotColor);
    orphan.AddItem(QStringLiteral("甲"));
    EXPECT_EQ(orphan.Popup(), -2);

    // A width of zero also gives -2.
    TMenuObject flat(owner_.get(), 0, 0, 0, kItemHeight, kColor, kHotColor);
    flat.AddItem(QStringLiteral("甲"));
    EXPECT_EQ(flat.Popup(), -2);

    // A menu with no items returns -1 at once and creates no window.
    auto empty = Menu({});
    EXPECT_EQ(empty->Popup(), -1);
    EXPECT_EQ(empty->MenuWnd(), nullptr);
}

} // namespace
