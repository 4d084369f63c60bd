/*
 * Tests the main window's three company operations (change group, rename and delete) as reached
 * from the toolbar's tb_stock menu and from the company list's right-button menu. SetUp seeds all
 * three statement tables. Each test then makes a window that reads a small ini for its group
 * filter, and replaces the rename and regroup dialogs with lambdas that record the value offered
 * and return a preset answer. `choose` schedules a zero-delay timer before it calls the code that
 * opens the menu, so the timer's key presses run inside the menu's event loop. Checks compare
 * whole-table dumps against `expected`, and also check the sorted list contents, the current row
 * and the message boxes a MessageBoxRecorder collected.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "support/charted_grids.h"
#include "support/eventually.h"
#include "support/file_bytes.h"
#include "support/main_window_fixture.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/toolbar_calls.h"
#include "workbench/settings/settings.h"

using vrn::platform::MessageBoxRequest;
using vrn::statements::StatementKind;
using vrn::test::ExitRecorder;
using vrn::test::MessageBoxRecorder;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Tables = std::array<Rows, 3>;
using vrn::test::q;

// Positions in a row returned by folder_.Dump: the code is at 0, the name at 1 and the group at 4,
// with the date and report type between them.
constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kGroupColumn = 4;

// The company every operation works on: quotation marks of both kinds in its code and name,
// stored in all three tables (two report dates in the balance sheet).
const std::string kCode = "6009'\"2";
const std::string kName = "乙\"股'份";

// Takes its argument by value and returns it sorted, so expected lists can be written in any order
// and still compare equal to `listed`, which sorts too.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// A program folder with three companies in the three tables and the main window on it; the
// menus are driven by keys from inside their loops.
class CompanyOperationsTest : public vrn::test::MainWindowFixture {
protected:
    // Seeds eight rows. 600001 甲 is in the balance sheet and income tables, kCode is in all three
    // with two balance-sheet dates, and 600003 丙 is in the balance sheet and the cash flow. Every
    // row is in 分组1 except 丙's cash-flow row, which has an empty group.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        add(StatementKind::BalanceSheet, "600001", "甲", "20221231", "分组1");
        add(StatementKind::BalanceSheet, kCode, kName, "20221231", "分组1");
        add(StatementKind::BalanceSheet, kCode, kName, "20231231", "分组1");
        add(StatementKind::BalanceSheet, "600003", "丙", "20231231", "分组1");
        add(StatementKind::Income, kCode, kName, "20231231", "分组1");
        add(StatementKind::Income, "600001", "甲", "20231231", "分组1");
        add(StatementKind::Cashflow, "600003", "丙", "20231231", "");
        add(StatementKind::Cashflow, kCode, kName, "20231231", "分组1");
    }
    void TearDown() override
    {
        // Clears any replacement toolbar calls a test installed, before the base fixture tears the
        // folder down, so they cannot reach the next test.
        vrn::workbench::SetToolbarCallsForTesting({});
        MainWindowFixture::TearDown();
    }

    void add(StatementKind kind, const std::string& code, const std::string& name, const std::string& date,
        const std::string& group)
    {
        std::map<std::string, vrn::platform::SqlValue> values;
        // The first value column gets the integer 123 and the third the real 4.5. The 123 is the
        // single chart value expected for 600001 after each operation in the chart test.
        values[std::string(vrn::statements::ValueColumns(kind)[0])] = std::int64_t{123};
        values[std::string(vrn::statements::ValueColumns(kind)[2])] = 4.5;
        folder_.InsertRow(kind, code, name, date, "年报", group, values);
    }

    Tables dump()
    {
        // The array's order (balance sheet, income, cash flow) is the order `expected` walks, so
        // whole Tables values compare position by position.
        return {folder_.Dump(StatementKind::BalanceSheet), folder_.Dump(StatementKind::Income),
            folder_.Dump(StatementKind::Cashflow)};
    }

    // What the tables must hold afterwards: the company's rows changed by `change` (or
    // dropped when it returns false), every other row exactly as before.
    static Tables expected(Tables tables, const std::function<bool(std::vector<std::string>&)>& change)
    {
        // Works on a copy of every table. Rows of any other code pass through unchanged and in
        // their old order. For example, the delete test's lambda returns false, so each kCode row
        // is dropped and the other rows stay in place.
        for (Rows& rows : tables) {
            Rows out;
            for (std::vector<std::string> row : rows)
                if (row[kCodeColumn] != kCode || change(row))
                    out.push_back(row);
            rows = out;
        }
        return tables;
    }

    // Makes the window with the filter on group `groupIndex` and the company current.
    std::unique_ptr<Tfrm_main> window(int groupIndex = 1, bool select = true)
    {
        // The ini is written before the window is made, with option_group set to groupIndex and
        // the report-type and unit options set to 0. window(0) is used where every company must be
        // listed, window() where only 分组1 is.
        vrn::test::WriteAll(folder_.File("vrn_custom.ini"),
            "[option]\r\noption_group=" + std::to_string(groupIndex)
                + "\r\noption_data_type=0\r\noption_data_dw=0\r\n");
        auto w = std::make_unique<Tfrm_main>();
        // The window must be shown and settled before a row can be selected and its click handler
        // run.
        EXPECT_TRUE(vrn::test::ShowSettled(*w));
        if (select)
            selectCompany(*w, kCode);
        // The lambdas read renameAnswer and groupAnswer when they are called, not when they are
        // installed, so a test may set its answers after window() returns.
        w->StockRenameDialog = [this](const QString& name) {
            renameAsked.push_back(name);
            return renameAnswer;
        };
        w->StockChangeGroupDialog = [this](const QString& index) {
            groupAsked.push_back(index);
            return groupAnswer;
        };
        return w;
    }

    // Looks for the code in column 1 of the company list and returns -1 when no row holds it.
    static int rowOf(const Tfrm_main& w, const std::string& code)
    {
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            if (w.sg_stock->Cells(1, r) == q(code))
                return r;
        return -1;
    }

    // Sets the current row and then calls the click handler, as a user's click would. The ASSERT
    // returns only from this helper, so a missing code stops nothing else.
    static void selectCompany(Tfrm_main& w, const std::string& code)
    {
        const int row = rowOf(w, code);
        ASSERT_GE(row, 0);
        w.sg_stock->SetRow(row);
        w.sg_stockClick();
    }

    // Each entry is "code/name" (column 1, then column 0), and the list is sorted so the grid's
    // row order does not matter.
    static std::vector<std::string> listed(const Tfrm_main& w)
    {
        std::vector<std::string> out;
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            out.push_back(
                w.sg_stock->Cells(1, r).toStdString() + "/" + w.sg_stock->Cells(0, r).toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Runs `open` (which opens a menu), picks item `index` with the keys (-1: Esc) and
    // records the menu window's place.
    void choose(Tfrm_main& w, int index, const std::function<void()>& open)
    {
        // menuRect is reset first, so a menu that never opened leaves an empty rectangle behind.
        menuRect = QRect();
        bool ran = false;
        // The timer fires at the next event processing, which happens inside the modal loop that
        // `open` starts. `ran` proves that the menu actually ran.
        QTimer::singleShot(0, &w, [&] {
            ran = true;
            ownerPos = w.pos();
            // Takes the geometry of a visible top-level child of the window, the open menu. If
            // several are found, the last one wins.
            for (QWidget* c : w.findChildren<QWidget*>())
                if (c->isWindow() && c->isVisible())
                    menuRect = c->geometry();
            if (index < 0) {
                QTest::keyClick(&w, Qt::Key_Escape);
                return;
            }
            // Down is pressed index + 1 times (three times for item 2), since the first press
            // highlights the first item.
            for (int i = 0; i <= index; ++i)
                QTest::keyClick(&w, Qt::Key_Down);
            QTest::keyClick(&w, Qt::Key_Return);
        });
        open();
        EXPECT_TRUE(ran) << "the menu did not run";
        // When no menu loop ran, the pending timer is fired here so its keys cannot land in a
        // later menu.
        if (!ran) // no loop ran the keys: let them go nowhere
            QCoreApplication::processEvents();
    }

    void fromToolbar(Tfrm_main& w, int index)
    {
        // The menu button is found by its object name. A null result fails the helper before
        // anything is clicked.
        auto* button = w.ToolBar1->findChild<QToolButton*>(QStringLiteral("tb_stock"));
        ASSERT_NE(button, nullptr);
        choose(w, index, [&] { button->click(); });
    }

    // A point of the company list's viewport on row `row` (rows are 20 high, from the top).
    static QPoint pointOnRow(const Tfrm_main& w, int row)
    {
        // Rows are 20 pixels high, so y = row * 20 + 10 is mid-row. For row 2 this gives (30, 50).
        // The grid's own mapping must agree that the point is on that row.
        const QPoint p(30, row * 20 + 10);
        int c = -1;
        int r = -1;
        EXPECT_TRUE(w.sg_stock->MouseToCell(p, c, r));
        EXPECT_EQ(r, row);
        return p;
    }

    void fromContextMenu(Tfrm_main& w, int index, int row = 0)
    {
        const QPoint at = pointOnRow(w, row);
        // The press opens the menu inside `choose`. The release is sent only after the menu has
        // closed and `choose` has returned.
        choose(w, index, [&] { QTest::mousePress(w.sg_stock->viewport(), Qt::RightButton, {}, at); });
        QTest::mouseRelease(w.sg_stock->viewport(), Qt::RightButton, {}, at);
    }

    static void expectNotice(const MessageBoxRequest& box, const std::string& text)
    {
        // The success notice has fixed wording, the caption 请注意, an OK button with the information
        // icon, and no owner window.
        EXPECT_EQ(box.text, q(text));
        EXPECT_EQ(box.caption, QStringLiteral("请注意"));
        EXPECT_EQ(box.flags, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
        EXPECT_EQ(box.owner, nullptr);
    }

    // The values each dialog was given, one per call and in call order. An empty vector means the
    // dialog was never shown.
    std::vector<QString> renameAsked;
    std::vector<QString> groupAsked;
    // The dialogs' answers. Tests use an empty string for a cancelled dialog and blanks for a
    // blank entry.
    QString renameAnswer;
    QString groupAnswer;
    // Set by `choose` from the menu window while it is open. It stays empty when no menu appeared.
    QRect menuRect;
    QPoint ownerPos; // the main window's place while the menu was open
};

TEST_F(CompanyOperationsTest, RenameChangesEveryRowOfTheCompanyAndNothingElse)
{
    auto w = window();
    const Tables before = dump();
    renameAnswer = q("新\"名'称");
    MessageBoxRecorder boxes;
    fromToolbar(*w, 1);
    // The toolbar menu sits 150 pixels right of the window and 50 below the toolbar, 100 wide and
    // 3 × 30 = 90 high for its three items.
    EXPECT_EQ(menuRect, QRect(ownerPos.x() + 150, ownerPos.y() + w->ToolBar1->height() + 50, 100, 3 * 30));
    // The dialog offers the current name once, with both quote kinds kept as they are.
    EXPECT_EQ(renameAsked, std::vector<QString>{q(kName)});
    EXPECT_EQ(dump(), expected(before, [](std::vector<std::string>& row) {
        row[kNameColumn] = "新\"名'称";
        return true;
    }));
    EXPECT_EQ(listed(*w), sorted({"600001/甲", "600003/丙", kCode + "/新\"名'称"}));
    // After the reload, the first row of the list is current.
    EXPECT_EQ(w->sg_stock->Row(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    expectNotice(boxes.boxes[0], "企业“" + kName + "”更名成功！");
    // The database connection has been released once the operation is over.
    EXPECT_EQ(w->Db, nullptr);
}

// The filter shows 分组1; the company moves out of it, so it leaves the list.
TEST_F(CompanyOperationsTest, ChangeGroupMovesEveryRowOfTheCompany)
{
    // Choosing 全部, with or without surrounding blanks, stores an empty group, while 分组3 is stored
    // as typed.
    const struct {
        const char* chosen;
        std::string stored;
    } cases[] = {{"分组3", "分组3"}, {"全部", ""}, {" 全部 ", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Put the company back into 分组1 for the next case.
        for (const char* table : {"balancesheet", "income", "cashflow"})
            folder_.Exec(std::string("UPDATE ") + table + " SET \"分组\" = ?1 WHERE \"股票代码\" = ?2",
                {std::string("分组1"), kCode});
        // The group is reset to 分组1 by SQL and the snapshot is taken again for each case, since
        // the previous case moved the company out of the group.
        const Tables before = dump();
        auto w = window();
        groupAsked.clear();
        groupAnswer = q(c.chosen);
        MessageBoxRecorder boxes;
        fromToolbar(*w, 0);
        // The regroup dialog receives the string "1", not the group's name.
        EXPECT_EQ(groupAsked, std::vector<QString>{QStringLiteral("1")});
        EXPECT_EQ(dump(), expected(before, [&](std::vector<std::string>& row) {
            row[kGroupColumn] = c.stored;
            return true;
        }));
        EXPECT_EQ(listed(*w), sorted({"600001/甲", "600003/丙"}));
        EXPECT_EQ(w->sg_stock->Row(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        expectNotice(boxes.boxes[0], "企业“" + kName + "”分组修改成功！");
        // The window is destroyed and freshLock is called before the next case makes its own
        // window.
        w.reset();
        freshLock();
    }
}

TEST_F(CompanyOperationsTest, DeleteRemovesEveryRowOfTheCompanyAfterYes)
{
    // Codes on both sides of the company's: a condition other than equality takes one of them.
    const std::string after = "600999";
    // The comparison is between strings: '9' sorts after the quote in kCode's fourth character, so
    // "600999" sorts above kCode, while 600001 and 600003 sort below it.
    ASSERT_GT(after, kCode);
    for (const StatementKind kind : vrn::statements::kAllKinds)
        add(kind, after, "丁", "20231231", "分组1");
    auto w = window(0);
    const Tables before = dump();
    MessageBoxRecorder boxes;
    boxes.answers = {vrn::platform::IDYES};
    fromToolbar(*w, 2);
    // The lambda returns false, so every kCode row is expected gone from all three tables.
    EXPECT_EQ(dump(), expected(before, [](std::vector<std::string>&) { return false; }));
    EXPECT_EQ(listed(*w), sorted({"600001/甲", "600003/丙", after + "/丁"}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, q("是否删除企业“" + kName + "”及其对应的所有财报数据？"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("请确认"));
    // The question offers Yes and No with No as the default button, a question icon, and a
    // system-modal box.
    EXPECT_EQ(boxes.boxes[0].flags,
        vrn::platform::MB_YESNO | vrn::platform::MB_DEFBUTTON2 | vrn::platform::MB_ICONQUESTION
            | vrn::platform::MB_SYSTEMMODAL);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    expectNotice(boxes.boxes[1], "企业“" + kName + "”数据删除成功！");
}

// Each operation reloads the list, whose first company the grids then show: the chart draws
// that company's marked rows, never a line of the company the operation was on.
TEST_F(CompanyOperationsTest, TheChartFollowsTheCompanyShownAfterEachOperation)
{
    // Sets the first balance-sheet value of both kCode dates to 777, so the marked row first draws
    // one line with two points, {777, 777}.
    const std::string value
        = vrn::platform::QuoteIdent(vrn::statements::ValueColumns(StatementKind::BalanceSheet)[0]);
    folder_.Exec("UPDATE balancesheet SET " + value + " = 777 WHERE \"股票代码\" = ?1", {kCode});
    const struct {
        const char* name;
        int item;
    } cases[] = {{"企业分组", 0}, {"企业更名", 1}, {"删除企业", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshLock();
        auto w = window();
        // 分组1 keeps the company in the filtered list, so the list still shows it before the rename
        // and delete cases run on it.
        groupAnswer = QStringLiteral("分组1");
        renameAnswer = QStringLiteral("新名");
        vrn::test::MarkRow(
            *w->sg_balancesheet, vrn::statements::RowOfValueColumn(StatementKind::BalanceSheet, 0));
        ASSERT_EQ(vrn::test::ChartLines(*w->Chart1).size(), 1u);
        ASSERT_EQ(vrn::test::ChartLines(*w->Chart1)[0].values, (std::vector<double>{777, 777}));
        MessageBoxRecorder boxes;
        boxes.answers = {vrn::platform::IDYES};
        fromToolbar(*w, c.item);
        // Whichever operation ran, 600001 is current afterwards, and its one balance-sheet date
        // carries the 123 from `add`.
        ASSERT_EQ(w->sg_stock->Cells(1, w->sg_stock->Row()), QStringLiteral("600001"));
        vrn::test::ExpectChartFollowsGrids(*w);
        ASSERT_EQ(vrn::test::ChartLines(*w->Chart1).size(), 1u);
        EXPECT_EQ(vrn::test::ChartLines(*w->Chart1)[0].values, (std::vector<double>{123}));
    }
}

// A cancelled dialog, No to the question, the dashes row and a menu closed without a choice
// change nothing, show nothing and leave the list as it was.
TEST_F(CompanyOperationsTest, CancelNoAndEmptyChoicesChangeNothing)
{
    const struct {
        const char* what;
        bool context;
        int item;
        const char* renameAnswer;
        const char* groupAnswer;
        // The only box expected is the delete question, which the recorder answers with No.
        size_t boxes; // the delete question only
    } cases[] = {
        {"rename cancelled", false, 1, "", "", 0},
        {"rename to blanks", false, 1, "  ", "", 0},
        {"group cancelled", false, 0, "", "", 0},
        {"group blanks", true, 0, "", " ", 0},
        {"delete: No", false, 2, "", "", 1},
        {"delete: No, context menu", true, 2, "", "", 1},
        {"dashes", true, 3, "x", "分组2", 0},
        {"Esc", false, -1, "x", "分组2", 0},
        {"Esc, context menu", true, -1, "x", "分组2", 0},
    };
    // One window serves every case, so each case must leave the tables, the list and the current
    // row exactly as it found them.
    auto w = window();
    const Tables before = dump();
    const int row = w->sg_stock->Row();
    ASSERT_GT(row, 0); // a reload would make row 0 current
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        renameAnswer = q(c.renameAnswer);
        groupAnswer = q(c.groupAnswer);
        // IDNO is the answer given to any box shown, here only the delete question.
        MessageBoxRecorder boxes(vrn::platform::IDNO);
        if (c.context)
            fromContextMenu(*w, c.item, row);
        else
            fromToolbar(*w, c.item);
        EXPECT_EQ(boxes.boxes.size(), c.boxes);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(w->sg_stock->Row(), row);
    }
}

// A trigger refuses the change on the last table: the two tables before it keep their rows,
// the failure's text is shown, no notice follows and the list is not refilled.
TEST_F(CompanyOperationsTest, AFailureOnTheLastTableLeavesAllThreeAsTheyWere)
{
    // The triggers abort any update or delete on cash flow, so regroup, rename and delete all fail
    // at that table.
    folder_.Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON cashflow "
                 "BEGIN SELECT RAISE(ABORT, 'cashflow refused'); END");
    folder_.Exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON cashflow "
                 "BEGIN SELECT RAISE(ABORT, 'cashflow refused'); END");
    auto w = window();
    const Tables before = dump();
    renameAnswer = q("新名");
    groupAnswer = q("分组2");
    const int row = w->sg_stock->Row();
    for (int item : {0, 1, 2}) {
        SCOPED_TRACE(item);
        MessageBoxRecorder boxes(vrn::platform::IDYES);
        fromToolbar(*w, item);
        EXPECT_EQ(dump(), before);
        // Rename and regroup show only the error box. Delete first shows its question, which is
        // answered Yes.
        ASSERT_EQ(boxes.boxes.size(), item == 2 ? 2u : 1u);
        EXPECT_TRUE(boxes.boxes.back().text.contains(QStringLiteral("cashflow refused")))
            << boxes.boxes.back().text.toStdString();
        EXPECT_EQ(boxes.boxes.back().flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        // An unchanged current row shows that the list was not reloaded after the failure.
        EXPECT_EQ(w->sg_stock->Row(), row);
        EXPECT_EQ(w->Db, nullptr);
    }
    // The connection was let go: another one can write at once.
    folder_.Exec("DROP TRIGGER refuse_update");
    renameAnswer = q("新名");
    MessageBoxRecorder boxes;
    fromToolbar(*w, 1);
    EXPECT_EQ(dump(), expected(before, [](std::vector<std::string>& r) {
        r[kNameColumn] = "新名";
        return true;
    }));
}

// Regroup and rename check the file before their dialog, delete after its question.
TEST_F(CompanyOperationsTest, AMissingDatabaseEndsTheProgramAtEachCheck)
{
    // `questions` counts the delete confirmation shown before the database check. Regroup and
    // rename show no box before it.
    const struct {
        int item;
        bool context;
        size_t questions;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 1}, {0, true, 0}, {1, true, 0}, {2, true, 1}};
    auto w = window();
    renameAnswer = q("新名");
    groupAnswer = q("分组2");
    const std::string db = folder_.DatabasePath();
    const std::string kept = db + ".kept";
    for (const auto& c : cases) {
        // The trace value is item * 10 + context; for example, 21 is delete from the context menu.
        SCOPED_TRACE(c.item * 10 + c.context);
        renameAsked.clear();
        groupAsked.clear();
        // The file is moved away after the window has loaded, and restored at the end of each
        // case.
        std::filesystem::rename(db, kept);
        ExitRecorder exits;
        MessageBoxRecorder boxes(vrn::platform::IDYES);
        if (c.context)
            fromContextMenu(*w, c.item, w->sg_stock->Row());
        else
            fromToolbar(*w, c.item);
        // A single exit with code 0 is recorded instead of the process ending.
        EXPECT_EQ(exits.codes, std::vector<int>{0});
        ASSERT_EQ(boxes.boxes.size(), c.questions + 1);
        if (c.questions) {
            EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("请确认"));
        }
        EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("数据库文件丢失，无法允许软件！"));
        EXPECT_EQ(boxes.boxes.back().flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        EXPECT_TRUE(renameAsked.empty());
        EXPECT_TRUE(groupAsked.empty());
        // The database file was not created anew by the failed check.
        EXPECT_FALSE(std::filesystem::exists(db));
        std::filesystem::rename(kept, db);
    }
}

// A right press opens the menu at the press without changing the current company: the
// rename works on the company current before, and the lower items run the toolbar's
// analysis commands for it.
TEST_F(CompanyOperationsTest, TheContextMenuWorksOnTheCurrentCompanyNotTheClickedRow)
{
    // window(0) lists every company, so 600003 and kCode both have rows.
    auto w = window(0);
    selectCompany(*w, "600003");
    const int current = w->sg_stock->Row();
    const int clicked = rowOf(*w, kCode);
    ASSERT_NE(current, clicked);
    renameAnswer = q("新名");
    {
        MessageBoxRecorder boxes;
        fromContextMenu(*w, 1, clicked);
        const QPoint press = pointOnRow(*w, clicked);
        // The context menu opens at the press point, moved down by the toolbar's height plus 83.
        // It is 120 wide and 6 × 30 = 180 high for its six rows.
        EXPECT_EQ(menuRect,
            QRect(ownerPos.x() + press.x(), ownerPos.y() + press.y() + w->ToolBar1->height() + 83, 120,
                6 * 30));
        EXPECT_EQ(renameAsked, std::vector<QString>{QStringLiteral("丙")});
        ASSERT_EQ(boxes.boxes.size(), 1u);
        expectNotice(boxes.boxes[0], "企业“丙”更名成功！");
    }
    EXPECT_EQ(listed(*w), sorted({"600001/甲", "600003/新名", kCode + "/" + kName}));

    // Toolbar calls are replaced by counters, so that menu items 4 and 5 can be checked without
    // running the real guide and model commands.
    std::vector<std::string> models;
    int guides = 0;
    vrn::workbench::ToolbarCalls calls;
    calls.showGuide = [&](const char*) {
        ++guides;
        return "";
    };
    calls.showModel = [&](const char*, const char*, const char* code) {
        models.push_back(code);
        return "";
    };
    vrn::workbench::SetToolbarCallsForTesting(calls);
    selectCompany(*w, "600001");
    const int row = w->sg_stock->Row();
    // The press is on 600003's row, while 600001 is current.
    fromContextMenu(*w, 4, rowOf(*w, "600003"));
    EXPECT_EQ(guides, 1);
    fromContextMenu(*w, 5, rowOf(*w, "600003"));
    // The model command received the current company's code, not the code of the row pressed.
    EXPECT_EQ(models, std::vector<std::string>{"600001"});
    EXPECT_EQ(w->sg_stock->Row(), row);
}

TEST_F(CompanyOperationsTest, OtherButtonsOpenNoMenu)
{
    auto w = window(0);
    const int row = w->sg_stock->Row();
    const QPoint at = pointOnRow(*w, rowOf(*w, "600001"));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        bool open = false;
        bool looked = false;
        // If the press had opened a menu, this timer would run inside its loop and close it with
        // Escape. Otherwise it runs once the press has returned.
        QTimer::singleShot(0, w.get(), [&] { // runs only once the press has returned
            for (QWidget* c : w->findChildren<QWidget*>())
                open = open || (c->isWindow() && c->isVisible());
            if (open)
                QTest::keyClick(w.get(), Qt::Key_Escape);
            looked = true;
        });
        w->sg_stockMouseDown(button, {}, at.x(), at.y());
        // Events are processed until the timer has looked for a menu.
        ASSERT_TRUE(vrn::test::Eventually([&] { return looked; }));
        EXPECT_FALSE(open);
    }
    EXPECT_EQ(w->sg_stock->Row(), row);
}

TEST_F(CompanyOperationsTest, AnEmptyListOffersNothingToChange)
{
    // Every row is deleted before the window is made, so the list is empty.
    for (const char* table : {"balancesheet", "income", "cashflow"})
        folder_.Exec(std::string("DELETE FROM ") + table);
    // select is false, since selectCompany would fail to find kCode in the empty list.
    auto w = window(0, false);
    renameAnswer = q("新名");
    groupAnswer = q("分组2");
    MessageBoxRecorder boxes(vrn::platform::IDYES);
    for (int item : {0, 1, 2})
        fromToolbar(*w, item);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(renameAsked.empty());
    EXPECT_TRUE(groupAsked.empty());
}

} // namespace
