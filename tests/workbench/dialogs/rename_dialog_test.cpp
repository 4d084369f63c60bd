/*
 * Tests Tfrm_stock_rename, which asks for a new company name: its controls and tab order, how
 * typing meets the preselected old name, OK's checks, and ShowStockRenameDialog driven modally
 * through DialogTest. OK trims blanks and control characters from the edit's text. It refuses an
 * empty result with kRenameEmpty and one equal to OldName with kRenameUnchanged, each as one
 * input-error box that keeps the dialog open with the focus in the edit. Otherwise it stores the
 * trimmed text in NewName and hides. The show routine returns NewName, or an empty string after
 * Cancel or a caption close.
 */
#include "workbench/dialogs/rename_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "dialog_fixture.h"

using vrn::test::ExpectInputError;
using vrn::test::q;

namespace {

class StockRenameTest : public vrn::test::DialogTest { };

TEST_F(StockRenameTest, FormShowsTheOldNameAndTheDesignedControls)
{
    Tfrm_stock_rename d;
    d.OldName = q("甲公司");
    ShowActive(d);
    // The OldName set before showing appears in the edit once the dialog is shown.
    EXPECT_EQ(d.RzEdit1->text(), q("甲公司"));
    EXPECT_EQ(d.windowTitle(), q("请输入"));
    EXPECT_EQ(d.ClientArea()->size(), QSize(273, 117));
    EXPECT_EQ(d.Label1->text(), q("新企业名："));
    EXPECT_EQ(d.RzEdit1->geometry(), QRect(80, 19, 169, 25));
    EXPECT_EQ(d.Button1->text(), q("确定(&Y)"));
    EXPECT_EQ(d.Button1->geometry(), QRect(86, 65, 78, 28));
    EXPECT_EQ(d.button2->text(), q("取消"));
    EXPECT_EQ(d.button2->geometry(), QRect(171, 65, 78, 28));
    // NewName stays empty until OK accepts a name.
    EXPECT_TRUE(d.NewName.isEmpty());

    // The edit box first, then Cancel, then OK.
    EXPECT_EQ(QApplication::focusWidget(), d.RzEdit1);
    // The cycle ends back on the edit, which shows the order wraps around.
    for (QWidget* next : std::initializer_list<QWidget*>{d.button2, d.Button1, d.RzEdit1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// The old name is selected whole when the dialog opens, so that typing replaces it; the caret
// keys still reach it, so the user can keep it and add to it.
TEST_F(StockRenameTest, TypingReplacesTheOldName)
{
    // keys runs after the dialog opens and before the typing. After End the caret sits behind the
    // old name with nothing selected, so the typed text is appended.
    const struct {
        const char* what;
        std::function<void(QLineEdit*)> keys; // before the typing
        const char* result;
    } cases[] = {
        {"typed at once", [](QLineEdit*) {}, "乙公司"},
        {"after End", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_End); }, "甲公司乙公司"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<QString> result;
        const bool opened = DriveModal<Tfrm_stock_rename>(
            [&](Tfrm_stock_rename& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                ASSERT_EQ(QApplication::focusWidget(), d.RzEdit1);
                // The whole old name is selected at the start.
                EXPECT_EQ(d.RzEdit1->selectedText(), q("甲公司"));
                c.keys(d.RzEdit1);
                // Sent as an input-method commit, which replaces a selection just as typed keys
                // do.
                vrn::test::Type(d.RzEdit1, q("乙公司"));
                QTest::mouseClick(d.Button1, Qt::LeftButton);
            },
            [&] { result = ShowStockRenameDialog(q("甲公司")); });
        ASSERT_TRUE(opened);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, q(c.result));
        EXPECT_TRUE(boxes_.boxes.empty());
    }
}

// typed becomes the edit's whole text. refusal is the expected box text, and result is the
// expected NewName when the name is accepted.
struct RenameCase {
    const char* what;
    const char* oldName;
    const char* typed;
    const char* refusal; // nullptr: accepted
    const char* result; // the accepted name
};

// Trimming covers spaces, tabs and line breaks but not U+3000. The comparison with the old name is
// exact in letter case, and the old name is used as passed, untrimmed.
const RenameCase kRenameCases[] = {
    {"unchanged", "甲公司", "甲公司", kRenameUnchanged, nullptr},
    {"only blanks around it", "甲公司", "  甲公司\t", kRenameUnchanged, nullptr},
    {"blanks only", "甲公司", "   ", kRenameEmpty, nullptr},
    {"empty", "甲公司", "", kRenameEmpty, nullptr},
    {"control characters only", "甲公司", "\t\r\n", kRenameEmpty, nullptr},
    {"a new name, trimmed", "甲公司", " 乙公司 ", nullptr, "乙公司"},
    {"a change of letter case", "abc Ltd", "ABC Ltd", nullptr, "ABC Ltd"},
    {"inner blanks kept", "甲公司", "甲 公司", nullptr, "甲 公司"},
    {"the ideographic space is not a blank", "甲公司", "\u3000甲公司", nullptr, "\u3000甲公司"},
    {"an old name with blanks stays as passed", " 甲公司", "甲公司", nullptr, "甲公司"},
};

TEST_F(StockRenameTest, OkRefusesAnEmptyOrUnchangedNameAndAcceptsAnyOther)
{
    for (const RenameCase& c : kRenameCases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        Tfrm_stock_rename d;
        d.OldName = q(c.oldName);
        ShowActive(d);
        d.RzEdit1->setText(q(c.typed));
        // The caret moves to the start, which drops any selection, so a whole selection seen after
        // a refusal was made by OK.
        d.RzEdit1->setCursorPosition(0);
        d.Button1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d.Button1);
        QTest::mouseClick(d.Button1, Qt::LeftButton);

        if (c.refusal) {
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            ExpectInputError(boxes_.boxes[0], c.refusal);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.NewName.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), d.RzEdit1);
            // The unchanged name is selected whole for retyping; the empty one has nothing to.
            if (c.refusal == kRenameUnchanged) {
                EXPECT_EQ(d.RzEdit1->selectedText(), q(c.typed));
            }
            // After a refusal the edit keeps the text exactly as typed, untrimmed.
            EXPECT_EQ(d.RzEdit1->text(), q(c.typed));
        } else {
            EXPECT_TRUE(boxes_.boxes.empty());
            EXPECT_FALSE(d.isVisible());
            // The accepted NewName is the trimmed text, for example " 乙公司 " gives 乙公司.
            EXPECT_EQ(d.NewName, q(c.result));
        }
    }
}

// Cancel throws away an edited name, and no check runs.
TEST_F(StockRenameTest, CancelLeavesTheNewNameEmpty)
{
    Tfrm_stock_rename d;
    d.OldName = q("甲公司");
    ShowActive(d);
    d.RzEdit1->setText(q("乙公司"));
    QTest::mouseClick(d.button2, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.NewName.isEmpty());
    EXPECT_TRUE(boxes_.boxes.empty());
}

// typed replaces the edit's text before the last action. okFirst presses OK once while the edit
// still holds the old name.
struct ShowCase {
    const char* what;
    const char* typed; // nullptr: leave the old name
    bool okFirst; // press OK once before the final action
    enum { Ok, Cancel, CaptionClose } last;
    const char* result;
    std::size_t boxes;
};

TEST_F(StockRenameTest, TheShowRoutineReturnsTheAcceptedNameOrEmpty)
{
    // In "refused, then corrected", the first OK is refused as unchanged and the second OK accepts
    // 乙公司, so one box and a result. okFirst with a null typed value leaves the old name for the
    // final Cancel.
    const ShowCase cases[] = {
        {"accepted", " 乙公司 ", false, ShowCase::Ok, "乙公司", 0},
        {"refused, then corrected", "乙公司", true, ShowCase::Ok, "乙公司", 1},
        {"cancelled after typing", "乙公司", false, ShowCase::Cancel, "", 0},
        {"refused, then cancelled", nullptr, true, ShowCase::Cancel, "", 1},
        {"closed by the caption", "乙公司", false, ShowCase::CaptionClose, "", 0},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        QString shown;
        std::optional<QString> result;
        const bool opened = DriveModal<Tfrm_stock_rename>(
            [&](Tfrm_stock_rename& d) {
                // Read before any action, to check that the routine put the old name into the
                // edit.
                shown = d.RzEdit1->text();
                if (c.okFirst)
                    QTest::mouseClick(d.Button1, Qt::LeftButton); // the old name: refused
                if (c.typed)
                    d.RzEdit1->setText(q(c.typed));
                if (c.last == ShowCase::Ok)
                    QTest::mouseClick(d.Button1, Qt::LeftButton);
                else if (c.last == ShowCase::Cancel)
                    QTest::mouseClick(d.button2, Qt::LeftButton);
                else
                    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 20, 10));
            },
            [&] { result = ShowStockRenameDialog(q("甲公司")); });
        ASSERT_TRUE(opened);
        EXPECT_EQ(shown, q("甲公司"));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, q(c.result));
        ASSERT_EQ(boxes_.boxes.size(), c.boxes);
        if (c.boxes)
            ExpectInputError(boxes_.boxes[0], kRenameUnchanged);
    }
}

} // namespace
