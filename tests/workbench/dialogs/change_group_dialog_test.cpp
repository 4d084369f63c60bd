/*
 * Tests Tfrm_stock_changegroup in two ways: directly, by setting OldGroup and showing the dialog,
 * and through ShowStockChangeGroupDialog, driven from inside its loop by the DialogTest fixture.
 * The combo box opens at the index passed as OldGroup. OK refuses that same index with one
 * kGroupUnchanged input-error box and returns the focus to the list. Any other index is stored as
 * the item's text in NewGroup and hides the dialog. The show routine returns NewGroup, or an empty
 * string after Cancel or a caption close. A last fixture runs the dialog over the demo program
 * folder.
 */
#include "workbench/dialogs/change_group_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <set>
#include <string>

#include "dialog_fixture.h"
#include "platform/db/sqlite_database.h"
#include "platform/ui/combo_box.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_store.h"

using vrn::test::ExpectInputError;
using vrn::test::q;

namespace {

class StockChangeGroupTest : public vrn::test::DialogTest { };

TEST_F(StockChangeGroupTest, TheListStartsAtTheCallersIndex)
{
    // OldGroup is the index as decimal text, and all ten indexes are tried. Index 0 shows 全部;
    // index 3, for example, shows 分组3.
    for (int index = 0; index <= 9; ++index) {
        // A fresh dialog each time, so no earlier selection carries over into the next index.
        Tfrm_stock_changegroup d;
        d.OldGroup = QString::number(index);
        ShowActive(d);
        EXPECT_EQ(d.vrn_stockgroup->ItemIndex(), index);
        EXPECT_EQ(d.vrn_stockgroup->Text(), index == 0 ? q("全部") : q("分组") + QString::number(index));
    }
}

TEST_F(StockChangeGroupTest, FormHasTheDesignedControlsAndTabOrder)
{
    Tfrm_stock_changegroup d;
    d.OldGroup = QStringLiteral("0");
    ShowActive(d);
    EXPECT_EQ(d.windowTitle(), q("请输入"));
    EXPECT_EQ(d.ClientArea()->size(), QSize(273, 117));
    EXPECT_EQ(d.Label1->text(), q("股票分组："));
    EXPECT_EQ(d.vrn_stockgroup->geometry(), QRect(86, 19, 163, 25));
    // Not editable, so only the ten listed items can be chosen and OK never sees free text.
    EXPECT_FALSE(d.vrn_stockgroup->isEditable());
    QStringList items{q("全部")};
    for (int i = 1; i <= 9; ++i)
        items << q("分组") + QString::number(i);
    EXPECT_EQ(d.vrn_stockgroup->Items(), items);
    EXPECT_EQ(d.Button1->text(), q("确定(&Y)"));
    EXPECT_EQ(d.button2->text(), q("取消"));
    // NewGroup stays empty until OK accepts a change.
    EXPECT_TRUE(d.NewGroup.isEmpty());

    // Cancel first, then OK, then the list.
    EXPECT_EQ(QApplication::focusWidget(), d.button2);
    // Each Tab goes to whatever holds the focus, and the last step lands on Cancel again, so the
    // three widgets form a closed cycle.
    for (QWidget* next : std::initializer_list<QWidget*>{d.Button1, d.vrn_stockgroup, d.button2}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// One press of OK: the index passed in as text, the index chosen before the press, and the
// expected NewGroup text.
struct GroupCase {
    const char* what;
    const char* oldGroup;
    int chosen;
    const char* result; // nullptr: refused
};

// Only the cases whose chosen index equals oldGroup are refused, whichever group that is. For
// example, old "4" with chosen 0 gives 全部.
const GroupCase kGroupCases[] = {
    {"no change from a group", "3", 3, nullptr},
    {"no change from 全部", "0", 0, nullptr},
    {"全部 from another group", "4", 0, "全部"},
    {"a group from 全部", "0", 9, "分组9"},
    {"another group", "2", 5, "分组5"},
    // The filter's index, not the company's stored group: picking the company's own group is
    // a change when the filter shows another one.
    {"the company's group under another filter", "1", 7, "分组7"},
};

TEST_F(StockChangeGroupTest, OkRefusesTheIndexPassedInAndAcceptsAnyOther)
{
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(c.what);
        // The recorder lives across the loop, so it is emptied so that it counts only this case's
        // boxes.
        boxes_.boxes.clear();
        Tfrm_stock_changegroup d;
        d.OldGroup = QString::fromLatin1(c.oldGroup);
        ShowActive(d);
        d.vrn_stockgroup->SetItemIndex(c.chosen);
        // Focus starts on OK, so the later check that it sits on the list proves the refusal moved
        // it there.
        d.Button1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d.Button1);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        // A refusal keeps the dialog open with NewGroup still empty, ready for another choice.
        if (!c.result) {
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            ExpectInputError(boxes_.boxes[0], kGroupUnchanged);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.NewGroup.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), d.vrn_stockgroup);
        } else {
            // An accepted change shows no box and hides the dialog.
            EXPECT_TRUE(boxes_.boxes.empty());
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.NewGroup, q(c.result));
        }
    }
}

TEST_F(StockChangeGroupTest, TheShowRoutineReturnsTheChosenGroupOrEmpty)
{
    // last is the final action: OK, Cancel, or a click 20 pixels from the right end of the
    // caption, taken as its close button. boxes is the expected count of error boxes.
    const struct {
        const char* what;
        int chosen; // -1: leave the preselected one
        enum { Ok, Cancel, CaptionClose } last;
        const char* result;
        std::size_t boxes;
    } cases[] = {
        {"chosen", 0, decltype(cases[0].last)::Ok, "全部", 0},
        {"unchanged, refused, then cancelled", -1, decltype(cases[0].last)::Cancel, "", 1},
        {"chosen, then cancelled", 6, decltype(cases[0].last)::Cancel, "", 0},
        {"chosen, then closed by the caption", 6, decltype(cases[0].last)::CaptionClose, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        // Starts at -2 so that a drive that never ran fails the check against 3.
        int shown = -2;
        // An optional, so a routine that never returned can be told apart from one that returned
        // an empty string.
        std::optional<QString> result;
        const bool opened = DriveModal<Tfrm_stock_changegroup>(
            [&](Tfrm_stock_changegroup& d) {
                shown = d.vrn_stockgroup->ItemIndex();
                // With no choice made, OK is pressed on the preselected index 3. It is refused and
                // leaves the dialog open for the last action.
                if (c.chosen < 0)
                    QTest::mouseClick(d.Button1, Qt::LeftButton);
                else
                    d.vrn_stockgroup->SetItemIndex(c.chosen);
                if (c.last == decltype(c.last)::Ok)
                    QTest::mouseClick(d.Button1, Qt::LeftButton);
                else if (c.last == decltype(c.last)::Cancel)
                    QTest::mouseClick(d.button2, Qt::LeftButton);
                else
                    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 20, 10));
            },
            [&] { result = ShowStockChangeGroupDialog(QStringLiteral("3")); });
        ASSERT_TRUE(opened);
        EXPECT_EQ(shown, 3);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, q(c.result));
        // Asserted first, so that boxes[0] below is never read past the end.
        ASSERT_EQ(boxes_.boxes.size(), c.boxes);
        if (c.boxes)
            ExpectInputError(boxes_.boxes[0], kGroupUnchanged);
    }
}

} // namespace

namespace {

// A dialog test with the demo database in its program folder, as the guide to adding a
// window describes: what the dialog reads from AppPath while it runs is the demo data.
class DialogWithDemoDatabaseTest : public vrn::test::DialogTest {
protected:
    // As a member it is set up after the base fixture's own folder and torn down before it.
    vrn::test::DemoProgramFolder folder_;
};

TEST_F(DialogWithDemoDatabaseTest, TheRunningDialogReadsTheDemoCompanies)
{
    std::set<std::string> grouped;
    const bool opened = DriveModal<Tfrm_stock_changegroup>(
        [&](Tfrm_stock_changegroup& d) {
            // The database is opened while the dialog's loop runs, at AppPath joined with the
            // statements database file name.
            vrn::platform::TSQLiteDatabase db(AppPath + vrn::statements::kDatabaseFileName);
            // Each company of 分组1 is kept as its code, a space and its name, in a set so that the
            // order they come in does not matter.
            for (const auto& company : vrn::statements::StatementStore(db).Companies("分组1"))
                grouped.insert(company.code + " " + company.name);
            // Cancel ends the loop so that DriveModal can return.
            QTest::mouseClick(d.button2, Qt::LeftButton);
        },
        [] { ShowStockChangeGroupDialog(QStringLiteral("1")); });
    ASSERT_TRUE(opened);
    // Exactly these two demo companies are in 分组1.
    EXPECT_EQ(grouped, (std::set<std::string>{"000815 东岳新材料", "600581 华泰重工"}));
}

} // namespace
