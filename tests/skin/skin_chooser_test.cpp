/*
 * Tests the skin chooser form Tfrm_skin: its layout and tab order, the preselection it takes from
 * OldSkin, and how OK treats an unchanged or a different skin. It also checks what ShowSkinDialog
 * and ShowSkinWindow return, the skin the form's frame is painted with, and the colour of the
 * popup list. The SkinChooserTest fixture records every message box in boxes_, and each looping
 * test clears it before each case. DriveModal lets a test act on the chooser from inside the modal
 * loop that a show routine opens.
 */
#include "skin/skin_chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/sys/program_folder.h"
#include "platform/ui/combo_box.h"
#include "support/program_folder.h"
#include "support/skin_fixture.h"
#include "support/text.h"

namespace {

using vrn::test::q;

// A program folder of its own and every message box recorded.
class SkinChooserTest : public vrn::test::SkinFolderTest {
protected:
    // Asserts exactly one recorded box, the refusal shown when OK is pressed on the current skin.
    // Callers must clear boxes_ first, or boxes from earlier cases break the count.
    void ExpectUnchangedBox()
    {
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        const auto& box = boxes_.boxes[0];
        EXPECT_EQ(box.text, q("新设置的皮肤文件和当前皮肤文件相同！"));
        EXPECT_EQ(box.caption, q("请注意"));
        EXPECT_EQ(box.flags, vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
        EXPECT_EQ(box.owner, nullptr);
    }

    // Runs `show` and, from inside its modal loop, `drive` on the chooser it opened. A chooser
    // left open closes after a while so that a failure never hangs. Returns whether a modal
    // chooser was seen; it must be freed by the time `show` returns.
    static bool DriveModal(std::function<void(Tfrm_skin&)> drive, std::function<void()> show)
    {
        // The modal flag says a modal chooser was seen, and freed says it was destroyed before
        // show returned. A chooser that was not freed is only reported, so the caller still checks
        // its other results.
        const ModalRun run = RunModal<Tfrm_skin>(std::move(drive), std::move(show));
        EXPECT_TRUE(run.freed) << "the chooser was not freed";
        return run.modal;
    }

    // Shared by every case of a test, so each looping test clears it before each case.
    vrn::test::MessageBoxRecorder boxes_;
};

TEST_F(SkinChooserTest, FormHasTheDesignedControlsAndTabOrder)
{
    Tfrm_skin d;
    // OldSkin holds the current skin as a number from "1" to "3", and the preselected item is that
    // number minus one.
    d.OldSkin = QStringLiteral("1");
    ShowActive(d);
    EXPECT_EQ(d.windowTitle(), q("主题皮肤"));
    EXPECT_EQ(d.ClientArea()->size(), QSize(273, 132));
    EXPECT_EQ(d.Label1->text(), q("主题皮肤："));
    EXPECT_EQ(d.Label1->geometry(), QRect(18, 23, 60, 17));
    EXPECT_EQ(d.vrn_skin->geometry(), QRect(86, 19, 163, 25));
    EXPECT_FALSE(d.vrn_skin->isEditable());
    EXPECT_EQ(d.vrn_skin->Items(), (QStringList{q("皮肤一"), q("皮肤二"), q("皮肤三")}));
    EXPECT_EQ(d.Label2->text(), q("注意：新主题皮肤下次打开软件时生效。"));
    EXPECT_EQ(d.Label2->geometry(), QRect(18, 57, 216, 17));
    EXPECT_EQ(d.Label2->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(d.Button1->text(), q("确定(&Y)"));
    EXPECT_EQ(d.Button1->geometry(), QRect(86, 87, 78, 28));
    EXPECT_EQ(d.button2->text(), q("取消"));
    EXPECT_EQ(d.button2->geometry(), QRect(171, 87, 78, 28));
    // NewSkin stays empty until OK accepts a skin different from OldSkin.
    EXPECT_TRUE(d.NewSkin.isEmpty());

    // Cancel first, then OK, then the list.
    EXPECT_EQ(QApplication::focusWidget(), d.button2);
    // Starting from Cancel, three Tabs must reach OK, then the list, then Cancel again, so the
    // cycle closes.
    for (QWidget* next : std::initializer_list<QWidget*>{d.Button1, d.vrn_skin, d.button2}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(SkinChooserTest, TheListOpensOnTheCurrentSkin)
{
    const char* names[] = {"皮肤一", "皮肤二", "皮肤三"};
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        Tfrm_skin d;
        d.OldSkin = QString::number(number);
        ShowActive(d);
        // For example, OldSkin "2" preselects item 1, shown as 皮肤二.
        EXPECT_EQ(d.vrn_skin->ItemIndex(), number - 1);
        EXPECT_EQ(d.vrn_skin->Text(), q(names[number - 1]));
    }
}

TEST_F(SkinChooserTest, OkRefusesTheCurrentSkinAndAcceptsEveryOther)
{
    // All nine pairs are covered: three are refused (item + 1 equals current) and six are
    // accepted.
    for (int current = 1; current <= 3; ++current)
        for (int chosen = 0; chosen < 3; ++chosen) {
            SCOPED_TRACE(testing::Message() << "current " << current << ", item " << chosen);
            boxes_.boxes.clear();
            Tfrm_skin d;
            d.OldSkin = QString::number(current);
            ShowActive(d);
            d.vrn_skin->SetItemIndex(chosen);
            // Focus starts on OK so that the refused case shows focus moving back to the list.
            d.Button1->setFocus();
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            // Item 1 with current skin 2 is refused: the box appears, the form stays visible and
            // NewSkin stays empty.
            if (chosen + 1 == current) {
                ExpectUnchangedBox();
                EXPECT_TRUE(d.isVisible());
                EXPECT_TRUE(d.NewSkin.isEmpty());
                EXPECT_EQ(QApplication::focusWidget(), d.vrn_skin);
            } else {
                EXPECT_TRUE(boxes_.boxes.empty());
                EXPECT_FALSE(d.isVisible());
                // For example, item 2 gives NewSkin "3".
                EXPECT_EQ(d.NewSkin, QString::number(chosen + 1));
            }
        }
}

TEST_F(SkinChooserTest, TheShowRoutinesReturnTheChosenSkinOrEmpty)
{
    enum Last { Ok, Cancel, CaptionClose };
    const struct {
        const char* what;
        const char* current;
        int chosen; // -1: leave the preselected item
        bool okFirst; // OK once before the last action
        Last last;
        const char* result;
        std::size_t boxes;
    } cases[] = {
        {"skin three while one is current", "1", 2, false, Ok, "3", 0},
        {"skin one while two is current", "2", 0, false, Ok, "1", 0},
        {"skin two while three is current", "3", 1, false, Ok, "2", 0},
        {"unchanged, refused, then another", "2", 2, true, Ok, "3", 1},
        {"unchanged, refused, then cancelled", "2", -1, true, Cancel, "", 1},
        {"chosen, then cancelled", "1", 2, false, Cancel, "", 0},
        {"chosen, then closed by the caption", "1", 1, false, CaptionClose, "", 0},
    };
    // Every case runs through both routines, and each must open the chooser modally.
    for (auto show : {&ShowSkinDialog, &ShowSkinWindow})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            boxes_.boxes.clear();
            // -2 is neither a valid index nor -1, so a drive callback that never ran fails the
            // check below.
            int shown = -2;
            // Empty until show returns, so a routine that never returned is told apart from one
            // that returned an empty string.
            std::optional<QString> result;
            const bool modal = DriveModal(
                [&](Tfrm_skin& d) {
                    shown = d.vrn_skin->ItemIndex();
                    if (c.okFirst)
                        QTest::mouseClick(d.Button1, Qt::LeftButton);
                    if (c.chosen >= 0)
                        d.vrn_skin->SetItemIndex(c.chosen);
                    if (c.last == Ok)
                        QTest::mouseClick(d.Button1, Qt::LeftButton);
                    else if (c.last == Cancel)
                        QTest::mouseClick(d.button2, Qt::LeftButton);
                    else
                        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 20, 10));
                },
                [&] { result = show(QString::fromLatin1(c.current)); });
            ASSERT_TRUE(modal);
            // For example, current "3" must have preselected item 2.
            EXPECT_EQ(shown, QString::fromLatin1(c.current).toInt() - 1);
            ASSERT_TRUE(result.has_value());
            // Cancel and caption close give "". In "unchanged, refused, then cancelled", one
            // refusal box is recorded and the result is still empty.
            EXPECT_EQ(*result, QString::fromLatin1(c.result));
            EXPECT_EQ(boxes_.boxes.size(), c.boxes);
            if (c.boxes)
                ExpectUnchangedBox();
        }
}

// The chooser's own frame shows the skin of the options file, not the one passed in or
// chosen: a new skin takes effect only when the windows are next created.
TEST_F(SkinChooserTest, TheFrameKeepsTheSkinOfTheOptionsFile)
{
    // The options file says 3, OldSkin says 1 and item 1 (skin 2) is chosen, so only skin 3 may
    // match the frame.
    UseSkin("3");
    Tfrm_skin d;
    d.OldSkin = QStringLiteral("1");
    ShowActive(d);
    d.vrn_skin->SetItemIndex(1);
    const QImage shot = d.grab().toImage();
    ASSERT_EQ(d.SkinNumber(), QStringLiteral("3"));
    const auto& skin = d.SkinBitmap();
    ASSERT_FALSE(skin.Empty());
    // Each sampled point must lie inside the skin bitmap, and the grabbed RGB is rebuilt as a
    // TColor before it is compared.
    for (const QPoint p : {QPoint(40, 30), QPoint(2, 60), QPoint(100, 45)}) {
        ASSERT_TRUE(skin.Contains(p.x(), p.y()));
        const QRgb c = shot.pixel(p);
        EXPECT_EQ(vrn::platform::MakeColor(qRed(c), qGreen(c), qBlue(c)), skin.Pixel(p.x(), p.y()))
            << p.x() << ", " << p.y();
    }
}

} // namespace

namespace {

TEST_F(SkinChooserTest, TheListShowsTheButtonFace)
{
    // The expected face colour; its name() is compared as a hex string.
    const QColor face(0xF0, 0xF0, 0xF0);
    Tfrm_skin d;
    d.OldSkin = QStringLiteral("1");
    ShowActive(d);
    d.vrn_skin->showPopup();
    QAbstractItemView* list = d.vrn_skin->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QImage img = list->window()->grab().toImage();
    // Beside the text of an item that is not the current one.
    const QRect item = list->visualRect(list->model()->index(2, 0));
    // Three pixels in from the item's right edge, mapped from viewport coordinates into the popup
    // window, since the grab is of the whole window.
    const QPoint at = list->viewport()->mapTo(list->window(), QPoint(item.right() - 3, item.center().y()));
    EXPECT_EQ(img.pixelColor(at).name(), face.name());
    // Closes the popup before d is destroyed.
    d.vrn_skin->hidePopup();
}

} // namespace
