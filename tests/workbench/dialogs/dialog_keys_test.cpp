// The keyboard in the skinned dialogs: a focused picture button answers Enter, Return and
// Space; the dialogs themselves take no key.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "dialog_fixture.h"
#include "platform/ui/combo_box.h"
#include "support/button_keys.h"
#include "workbench/dialogs/about_box.h"
#include "workbench/dialogs/change_group_dialog.h"
#include "workbench/dialogs/rename_dialog.h"

using vrn::test::q;

namespace {

class DialogKeysTest : public vrn::test::DialogTest { };

using vrn::test::kButtonKeys;
using vrn::test::KeyCase;
using vrn::test::PressOnFocus;

TEST_F(DialogKeysTest, TheAboutBoxsCloseButtonAnswersTheKeys)
{
    // Each key case of kButtonKeys is tried on a fresh About box.
    for (const KeyCase& k : kButtonKeys) {
        SCOPED_TRACE(k.what);
        bool closed = false;
        const bool opened = DriveModal<Tfrm_about>(
            [&](Tfrm_about& d) {
                // The focus checks wait for the window to be active, because the focus widget is
                // only settled then.
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                ASSERT_EQ(QApplication::focusWidget(), d.Button1); // first in the tab order
                PressOnFocus(k);
                // Read inside the drive, before the show routine frees the dialog.
                closed = !d.isVisible();
            },
            [] { ShowAboutDialog(); });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(closed);
    }
}

TEST_F(DialogKeysTest, TheGroupDialogsOkButtonAnswersTheKeys)
{
    for (const KeyCase& k : kButtonKeys) {
        SCOPED_TRACE(k.what);
        std::optional<QString> result;
        const bool opened = DriveModal<Tfrm_stock_changegroup>(
            [&](Tfrm_stock_changegroup& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                // Index 3 differs from the 5 passed in, so OK accepts it instead of refusing it as
                // unchanged.
                d.vrn_stockgroup->SetItemIndex(3);
                // Focus moves from the list to OK so that the pressed key reaches the button.
                d.Button1->setFocus();
                PressOnFocus(k);
            },
            [&] { result = ShowStockChangeGroupDialog(QStringLiteral("5")); });
        ASSERT_TRUE(opened);
        ASSERT_TRUE(result.has_value());
        // Item 3's text is what the routine returns.
        EXPECT_EQ(*result, q("分组3"));
        EXPECT_TRUE(boxes_.boxes.empty());
    }
}

// Enter in the edit field or on the list accepts nothing and Esc closes nothing: only a
// focused button acts, and Cancel gives an empty result whichever key presses it.
TEST_F(DialogKeysTest, TheDialogsTakeNoKeyThemselves)
{
    // Return, keypad Enter and Escape are each tried on both dialogs while the focus is off the
    // buttons.
    const KeyCase others[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier},
        {"Escape", Qt::Key_Escape, Qt::NoModifier},
    };
    for (const KeyCase& k : others) {
        SCOPED_TRACE(k.what);
        std::optional<QString> renamed;
        const bool renameOpened = DriveModal<Tfrm_stock_rename>(
            [&](Tfrm_stock_rename& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                vrn::test::Type(d.RzEdit1, q("乙公司"));
                // The key is pressed in the edit after typing, and the dialog must stay open.
                PressOnFocus(k);
                EXPECT_TRUE(d.isVisible());
                d.button2->setFocus();
                // kButtonKeys[0] then presses the focused Cancel, which ends the loop with an
                // empty result.
                PressOnFocus(kButtonKeys[0]);
            },
            [&] { renamed = ShowStockRenameDialog(q("甲公司")); });
        ASSERT_TRUE(renameOpened);
        ASSERT_TRUE(renamed.has_value());
        EXPECT_EQ(*renamed, QString());

        std::optional<QString> grouped;
        const bool groupOpened = DriveModal<Tfrm_stock_changegroup>(
            [&](Tfrm_stock_changegroup& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                // A changed index with the focus on the list, so a key that accepted would have
                // returned 分组3 and not an empty string.
                d.vrn_stockgroup->SetItemIndex(3);
                d.vrn_stockgroup->setFocus();
                PressOnFocus(k);
                EXPECT_TRUE(d.isVisible());
                d.button2->setFocus();
                PressOnFocus(kButtonKeys[0]);
            },
            [&] { grouped = ShowStockChangeGroupDialog(QStringLiteral("5")); });
        ASSERT_TRUE(groupOpened);
        ASSERT_TRUE(grouped.has_value());
        EXPECT_EQ(*grouped, QString());
        // No box at all: no key reached OK's check.
        EXPECT_TRUE(boxes_.boxes.empty());
    }
}

} // namespace
