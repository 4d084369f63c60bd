/*
 * Tests the edit mode of the main window's three statement grids. Each grid's button switches
 * between browsing and editing. Entering reloads all three grids in yuan and locks the unit box.
 * Leaving asks Yes, No or Cancel, and Yes writes every date column shown back to its table. The
 * fixture seeds 600001 with several dates and 600002 beside it. Helpers open a window on a
 * company, click a button while a MessageBoxRecorder answers the boxes, snapshot every table, and
 * read one stored value with its SQLite storage class. The tests cover the mode state table, the
 * unit lock, value texts, the rows replaced by a save, refusals for duplicate, missing or
 * half-loaded dates, and faults where the save must leave every row as it was.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbbuild/db_build.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "support/charted_grids.h"
#include "support/file_bytes.h"
#include "support/main_window_fixture.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "workbench/main_window/main_window.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_tables.h"

using vrn::platform::IDCANCEL;
using vrn::platform::IDNO;
using vrn::platform::IDYES;
using vrn::platform::SqlValue;
using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;
using vrn::test::MessageBoxRecorder;

namespace {

using vrn::test::q;

using Snapshot = std::vector<std::vector<std::vector<std::string>>>;

// While its grid is edited, a button shows this caption, and expectMode checks against it.
const QString kEditCaption = QStringLiteral("返回浏览模式");

std::string cell(const TStringGrid& g, int col, int row)
{
    return g.Cells(col, row).toStdString();
}

// The button's caption in browse mode. It is empty for a kind outside the three.
const char* browseCaption(StatementKind kind)
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return "修改资产负债表";
    case StatementKind::Income:
        return "修改利润表";
    case StatementKind::Cashflow:
        return "修改现金流量表";
    }
    return "";
}

// The grid row of a value column, by name.
int rowOf(StatementKind kind, std::string_view column)
{
    const auto columns = vrn::statements::ValueColumns(kind);
    const auto it = std::find(columns.begin(), columns.end(), column);
    // The name must be one of the kind's value columns. Its index in that list, not the name, is
    // what RowOfValueColumn maps to a grid row.
    return vrn::statements::RowOfValueColumn(kind, static_cast<int>(it - columns.begin()));
}

// Every connection opened while it is registered refuses to write, as a read-only file does;
// for runs as root, where file modes do not stop writes.
int makeQueryOnly(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

class EditModeTest : public vrn::test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The seed rows are inserted only after the base fixture has made the folder and its
        // database.
        seed();
    }

    // Company 600001 with three balance-sheet dates, two income dates and one cash-flow date;
    // 600002 beside it, which no save of 600001 may touch.
    void seed()
    {
        using B = std::map<std::string, SqlValue>;
        // The integers 1000, 36 and 37 and the reals 12.5 and 1e3 are stored in their own storage
        // classes, which a save of unchanged values must keep.
        folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20231231", "年报", "分组3",
            B{{"货币资金", std::int64_t{1000}}, {"存货", 12.5}, {"投资性房地产", std::int64_t{36}},
                {"固定资产", std::int64_t{37}}, {"商誉", 1e3}});
        folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20230930", "三季报", "分组3",
            B{{"货币资金", std::int64_t{900}}});
        folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20230630", "半年报", "分组3",
            B{{"货币资金", std::int64_t{800}}, {"存货", -0.25}});
        folder_.InsertRow(StatementKind::Income, "600001", "甲公司", "20231231", "年报", "分组3",
            B{{"营业收入", std::int64_t{5000}}});
        folder_.InsertRow(StatementKind::Income, "600001", "甲公司", "20230630", "半年报", "分组3",
            B{{"营业收入", std::int64_t{2400}}});
        folder_.InsertRow(StatementKind::Cashflow, "600001", "甲公司", "20231231", "年报", "分组3",
            B{{"销售商品、提供劳务收到的现金", std::int64_t{300}}});
        // 600002 has one balance-sheet row and an empty group. Snapshot comparisons would show any
        // write to it.
        folder_.InsertRow(StatementKind::BalanceSheet, "600002", "乙公司", "20231231", "年报", "",
            B{{"货币资金", std::int64_t{1}}});
    }

    // A main window showing `code`, with a lock folder of its own.
    std::unique_ptr<Tfrm_main> open(const std::string& code = "600001")
    {
        freshLock();
        auto w = std::make_unique<Tfrm_main>();
        // If the code is not in the list, select reports a failure but the window is still
        // returned.
        select(*w, code);
        return w;
    }
    static void select(Tfrm_main& w, const std::string& code)
    {
        // The row is set before the click handler is called, as a user's click would set it.
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            if (cell(*w.sg_stock, 1, r) == code) {
                w.sg_stock->SetRow(r);
                w.sg_stockClick();
                return;
            }
        ADD_FAILURE() << "no company " << code;
    }
    static TStringGrid& grid(Tfrm_main& w, StatementKind kind) { return vrn::test::Grid(w, kind); }
    static QPushButton& button(Tfrm_main& w, StatementKind kind)
    {
        switch (kind) {
        case StatementKind::BalanceSheet:
            return *w.btn_edit_balancesheet;
        case StatementKind::Income:
            return *w.btn_edit_income;
        case StatementKind::Cashflow:
            return *w.btn_edit_cashflow;
        }
        // Throws for a value outside the three kinds, since a reference must be returned.
        throw std::logic_error("kind");
    }
    static bool inEditMode(Tfrm_main& w, StatementKind kind)
    {
        return button(w, kind).text() == kEditCaption;
    }
    // The grid's state matches its mode everywhere the mode shows.
    static void expectMode(Tfrm_main& w, StatementKind kind, bool edit)
    {
        // In edit mode the grid draws itself, allows editing and stops selecting whole rows.
        // Column sizing stays on and the editor stays hidden in both modes.
        const TStringGrid& g = grid(w, kind);
        EXPECT_EQ(button(w, kind).text(), edit ? kEditCaption : q(browseCaption(kind)));
        EXPECT_EQ(g.DefaultDrawing(), edit);
        EXPECT_EQ(g.Editing(), edit);
        EXPECT_EQ(g.RowSelect(), !edit);
        EXPECT_TRUE(g.ColSizing());
        EXPECT_FALSE(g.AlwaysShowEditor());
    }
    // Clicks the edit button, answering the boxes it shows in order.
    static void click(
        Tfrm_main& w, StatementKind kind, MessageBoxRecorder& boxes, std::vector<int> answers = {})
    {
        // Clearing first makes boxes.size() count only the boxes of this click.
        boxes.boxes.clear();
        boxes.answers = std::move(answers);
        button(w, kind).click();
    }

    // Drops 存货 from the balance sheet, then chooses `code`, whose balance sheet then fails
    // to load at its first row, as the user sees it.
    void chooseWithALostBalanceSheetColumn(Tfrm_main& w, const std::string& code, MessageBoxRecorder& boxes)
    {
        // The next select fails on the missing column while the balance sheet loads its first row.
        folder_.Exec("ALTER TABLE balancesheet DROP COLUMN \"存货\"");
        boxes.boxes.clear();
        // The row is set without running the click handler, so that the handler runs only once,
        // inside Guarded.
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            if (cell(*w.sg_stock, 1, r) == code)
                w.sg_stock->SetRow(r);
        // Guarded runs the click so that the error it raises ends up as one recorded box and the
        // test goes on.
        vrn::platform::Guarded([&] { w.sg_stockClick(); });
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Field not found in dataset: 存货"));
    }

    Snapshot snapshot()
    {
        Snapshot s;
        // Tables are kept in kAllKinds order and rows in stored order, so a rewrite that changes
        // row order makes snapshots differ. sorted() compares contents only.
        for (StatementKind k : vrn::statements::kAllKinds)
            s.push_back(folder_.Dump(k));
        return s;
    }
    static Snapshot sorted(Snapshot s)
    {
        for (auto& table : s)
            std::sort(table.begin(), table.end());
        return s;
    }
    // One stored value with its storage class, e.g. "integer:7".
    std::string stored(
        StatementKind kind, const std::string& code, const std::string& date, std::string_view column)
    {
        // Reads through a connection of its own, not the window's.
        vrn::platform::TSQLiteDatabase db(folder_.DatabasePath());
        const std::string c = vrn::platform::QuoteIdent(column);
        auto t = db.GetTable("SELECT typeof(" + c + "), " + c + " FROM "
                + vrn::platform::QuoteIdent(vrn::statements::TableName(kind))
                + " WHERE \"股票代码\" = ?1 AND \"日期\" = ?2",
            {SqlValue(code), SqlValue(date)});
        if (t.Count() != 1)
            return "rows:" + std::to_string(t.Count());
        return std::string(t.FieldAsString(0)) + ":" + std::string(t.FieldAsString(1));
    }
    std::vector<std::string> keysOf(StatementKind kind, const std::string& code, const std::string& date)
    {
        for (const auto& row : folder_.Dump(kind))
            if (row[0] == code && row[2] == date)
                return std::vector<std::string>(row.begin(), row.begin() + 5);
        return {};
    }
};

// The state table of one grid, for each of the three statements.
TEST_F(EditModeTest, StateTable)
{
    enum class Event { Enter, EmptyCode, Cancel, No, Yes, YesFails };
    const struct {
        const char* name;
        Event event;
        // edit is the grid's mode afterwards. keepsTyped means the grid still shows the typed
        // text. stores means the typed text was written to the table.
        bool edit; // mode afterwards
        bool keepsTyped; // the grid shows the typed text afterwards
        bool stores; // the typed text is stored
        size_t boxes;
    } cases[] = {
        {"browse, click", Event::Enter, true, false, false, 0},
        {"edit, click, stock code empty", Event::EmptyCode, true, true, false, 0},
        {"edit, click, Cancel", Event::Cancel, true, true, false, 1},
        {"edit, click, No", Event::No, false, false, false, 1},
        {"edit, click, Yes", Event::Yes, false, true, true, 2},
        {"edit, click, Yes, a step fails", Event::YesFails, true, true, false, 2},
    };
    for (StatementKind kind : vrn::statements::kAllKinds) {
        // The second line-item row of each statement. Its label is also the column its value is
        // stored in, which `stored` reads below.
        const int row = vrn::statements::LineItemRows(kind)[1];
        const std::string column(vrn::statements::RowLabel(kind, row));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(vrn::statements::TableName(kind)) + ": " + c.name);
            auto w = open();
            MessageBoxRecorder boxes;
            TStringGrid& g = grid(*w, kind);
            // The text shown before any typing, which No brings back by reloading.
            const std::string storedText = cell(g, 2, row);
            const Snapshot before = snapshot();
            // "12元" is not a valid number, so Yes fails during the save.
            const std::string typed = c.event == Event::YesFails ? "12元" : "4321";
            // Every event except Enter first enters edit mode and types into the first date
            // column, 20231231.
            if (c.event != Event::Enter) {
                click(*w, kind, boxes);
                g.SetCells(2, row, q(typed));
            }
            // With the list's code cell made blank, leaving edit mode does nothing: no question,
            // no write, and edit mode stays.
            if (c.event == Event::EmptyCode)
                w->sg_stock->SetCells(1, w->sg_stock->Row(), QStringLiteral(" \t"));
            // The single answer given to the first box. Only the Cancel and No cases answer
            // anything other than Yes.
            const int answer = c.event == Event::Cancel ? IDCANCEL : c.event == Event::No ? IDNO : IDYES;
            click(*w, kind, boxes, {answer});

            expectMode(*w, kind, c.edit);
            EXPECT_EQ(w->rz_edithint->isVisibleTo(w.get()), c.edit);
            EXPECT_EQ(w->vrn_data_dw->isEnabled(), !c.edit);
            EXPECT_EQ(cell(g, 2, row), c.keepsTyped ? typed : storedText);
            ASSERT_EQ(boxes.boxes.size(), c.boxes);
            if (c.boxes >= 1 && c.event != Event::Enter) {
                const auto& q = boxes.boxes[0];
                EXPECT_EQ(q.owner, nullptr);
                EXPECT_EQ(q.caption, QStringLiteral("保存确认"));
                EXPECT_EQ(q.flags,
                    vrn::platform::MB_YESNOCANCEL | vrn::platform::MB_ICONQUESTION
                        | vrn::platform::MB_SYSTEMMODAL);
                // Yes is the default button of the save question.
                EXPECT_EQ(q.flags & vrn::platform::MB_DEFMASK, vrn::platform::MB_DEFBUTTON1);
                const char* statement = kind == StatementKind::BalanceSheet ? "资产负债表"
                    : kind == StatementKind::Income                         ? "利润表"
                                                                            : "现金流量表";
                EXPECT_EQ(q.text,
                    QStringLiteral("确定要用修改后%1数据覆盖原有数据？").arg(vrn::test::q(statement)));
                if (c.event == Event::Yes) {
                    EXPECT_EQ(
                        boxes.boxes[1].text, QStringLiteral("%1修改成功！").arg(vrn::test::q(statement)));
                    EXPECT_EQ(boxes.boxes[1].caption, QStringLiteral("请注意"));
                    EXPECT_EQ(boxes.boxes[1].flags, vrn::platform::MB_ICONINFORMATION);
                    EXPECT_EQ(boxes.boxes[1].owner, nullptr);
                }
                if (c.event == Event::YesFails) {
                    EXPECT_EQ(boxes.boxes[1].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
                }
            }
            if (c.stores) {
                // 4321 has no decimal point, so it is stored as an integer.
                EXPECT_EQ(stored(kind, "600001", "20231231", column), "integer:4321");
            } else {
                EXPECT_EQ(snapshot(), before);
            }
            // The window holds no open connection after any event.
            EXPECT_FALSE(w->Db);
        }
    }
}

TEST_F(EditModeTest, EnteringForcesYuanReloadsAllThreeGridsAndRebuildsTheChart)
{
    // option_data_dw=1 makes the window open in 万元.
    vrn::test::WriteAll(folder_.File("vrn_custom.ini"), "[option]\r\noption_data_dw=1\r\n");
    auto w = open();
    ASSERT_EQ(w->vrn_data_dw->Text(), QStringLiteral("万元"));
    // 1000 yuan is shown in ten-thousands with two decimals: 1000 / 10000 = 0.10.
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "0.10");
    // A "+" in column 1 marks row 1, so RebuildChart draws one series from it.
    w->sg_balancesheet->SetCells(1, 1, QStringLiteral("+"));
    w->RebuildChart();
    ASSERT_EQ(w->Chart1->SeriesCount(), 1);
    EXPECT_DOUBLE_EQ(w->Chart1->Series(0)->YValue(2), 0.10);

    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    EXPECT_TRUE(boxes.boxes.empty());
    expectMode(*w, StatementKind::Income, true);
    expectMode(*w, StatementKind::BalanceSheet, false);
    EXPECT_EQ(w->vrn_data_dw->Text(), QStringLiteral("元"));
    // Entering edit mode also stored the yuan unit as the option's value, "0".
    EXPECT_EQ(OptionDataDw, "0");
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "1000");
    EXPECT_EQ(cell(*w->sg_income, 2, 2), "5000");
    EXPECT_EQ(cell(*w->sg_cashflow, 2, 2), "300");
    ASSERT_EQ(w->Chart1->SeriesCount(), 1);
    EXPECT_DOUBLE_EQ(w->Chart1->Series(0)->YValue(2), 1000.0);
    EXPECT_TRUE(w->rz_edithint->isVisibleTo(w.get()));

    // The grid draws itself in edit mode, with the form's font and colours.
    const TStringGrid& g = *w->sg_income;
    EXPECT_EQ(g.font().family(), QStringLiteral("微软雅黑"));
    EXPECT_EQ(g.font().pixelSize(), 12);
    EXPECT_EQ(g.palette().color(QPalette::Text), QColor(0x00, 0x40, 0x80));
    EXPECT_EQ(g.FixedColor(), QColor(0xC0, 0xC0, 0xC0));

    // While a grid is edited the unit stays yuan: the box is locked, and a change by program
    // still loads yuan.
    EXPECT_FALSE(w->vrn_data_dw->isEnabled());
    // Changing the index by program and calling the change handler still leaves yuan in the box,
    // the option and the grids.
    w->vrn_data_dw->SetItemIndex(1);
    w->vrn_data_dwChange();
    EXPECT_EQ(w->vrn_data_dw->Text(), QStringLiteral("元"));
    EXPECT_EQ(OptionDataDw, "0");
    EXPECT_EQ(cell(*w->sg_income, 2, 2), "5000");

    // Entering in a grid already showing yuan reloads too: typed changes in the others go.
    click(*w, StatementKind::Income, boxes, {IDNO});
    w->sg_cashflow->SetCells(2, 2, QStringLiteral("1"));
    click(*w, StatementKind::BalanceSheet, boxes);
    // The cash-flow grid was reloaded when the balance sheet entered edit mode, so its typed 1 is
    // gone.
    EXPECT_EQ(cell(*w->sg_cashflow, 2, 2), "300");
}

TEST_F(EditModeTest, TwoGridsInEditMode)
{
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    // The 1 typed into the balance sheet is lost when the income grid enters edit mode and all
    // grids reload.
    w->sg_balancesheet->SetCells(2, 1, QStringLiteral("1"));
    click(*w, StatementKind::Income, boxes);
    // Entering the second reloaded the first, which stays in edit mode.
    expectMode(*w, StatementKind::BalanceSheet, true);
    expectMode(*w, StatementKind::Income, true);
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "1000");

    w->sg_balancesheet->SetCells(2, 1, QStringLiteral("1111"));
    click(*w, StatementKind::Income, boxes, {IDNO});
    expectMode(*w, StatementKind::Income, false);
    expectMode(*w, StatementKind::BalanceSheet, true);
    // The hint follows the last change, but the unit stays locked while one grid is edited.
    EXPECT_FALSE(w->rz_edithint->isVisibleTo(w.get()));
    EXPECT_FALSE(w->vrn_data_dw->isEnabled());
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "1111");

    // Yes saves the balance sheet's 1111 as an integer, and with no grid left in edit mode the
    // unit box is enabled again.
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    expectMode(*w, StatementKind::BalanceSheet, false);
    EXPECT_TRUE(w->vrn_data_dw->isEnabled());
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20231231", "货币资金"), "integer:1111");
}

TEST_F(EditModeTest, YesWithoutChangesRewritesEveryDateShownAsShown)
{
    auto w = open();
    const Snapshot before = snapshot();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // Sorting both sides leaves only the values and their storage classes to compare, whatever the
    // row order.
    EXPECT_EQ(sorted(snapshot()), sorted(before)); // 7 stays integer, 12.5 and 1000.0 real

    // Under a report-type filter only the dates shown are rewritten; the others keep their
    // place in the table.
    w->vrn_data_type->SetItemIndex(4); // 年报
    w->vrn_data_typeChange();
    // The order of the rows before the save, keyed by code and date, for comparison with the order
    // afterwards.
    const auto rows = folder_.Dump(StatementKind::BalanceSheet);
    click(*w, StatementKind::BalanceSheet, boxes);
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    // The row count is unchanged: the rewritten date replaced its own row, and the hidden dates
    // were kept.
    const auto after = folder_.Dump(StatementKind::BalanceSheet);
    ASSERT_EQ(after.size(), rows.size());
    std::vector<std::string> order;
    for (const auto& r : after)
        order.push_back(r[0] + "/" + r[2]);
    std::vector<std::string> was;
    for (const auto& r : rows)
        was.push_back(r[0] + "/" + r[2]);
    // 600001/20231231 moved to the end; the rest kept their order.
    std::erase(was, std::string("600001/20231231"));
    was.push_back("600001/20231231");
    EXPECT_EQ(order, was);
    EXPECT_EQ(sorted(snapshot()), sorted(before));
}

TEST_F(EditModeTest, NoReloadsThisGridAloneInTheUnitShown)
{
    auto w = open();
    // The chart is built from the marked row in yuan, so YValue(2) is 1000.
    w->sg_balancesheet->SetCells(1, 1, QStringLiteral("+"));
    w->RebuildChart();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    w->sg_income->SetCells(2, 2, QStringLiteral("77"));
    // A text that only stays if the balance sheet is not reloaded.
    w->sg_balancesheet->SetCells(2, 1, QStringLiteral("不是重新载入"));
    // The box shows ten-thousands (set by program, no change event): No loads in it.
    w->vrn_data_dw->SetItemIndex(1);
    click(*w, StatementKind::Income, boxes, {IDNO});
    expectMode(*w, StatementKind::Income, false);
    // Only the income grid reloads, in ten-thousands: 5000 becomes "0.50" and 2400 becomes "0.24".
    EXPECT_EQ(cell(*w->sg_income, 2, 2), "0.50");
    EXPECT_EQ(cell(*w->sg_income, 3, 2), "0.24");
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "不是重新载入");
    ASSERT_EQ(w->Chart1->SeriesCount(), 1);
    // The chart was not rebuilt by No, so it still shows the yuan value.
    EXPECT_DOUBLE_EQ(w->Chart1->Series(0)->YValue(2), 1000.0);

    w->vrn_data_dw->SetItemIndex(0);
    click(*w, StatementKind::Income, boxes);
    w->sg_income->SetCells(2, 2, QStringLiteral("77"));
    click(*w, StatementKind::Income, boxes, {IDNO});
    EXPECT_EQ(cell(*w->sg_income, 2, 2), "5000");
    // Back in yuan, No restores 5000, and the reload sets column 2 to a width of 110.
    EXPECT_EQ(w->sg_income->ColWidths(2), 110);
}

TEST_F(EditModeTest, YesKeepsTheTypedTextsAndLeavesTheChartAlone)
{
    auto w = open();
    w->sg_balancesheet->SetCells(1, 1, QStringLiteral("+"));
    w->RebuildChart();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    w->sg_balancesheet->SetCells(2, 1, QStringLiteral(" 2e3 "));
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    // The grid keeps the text with its blanks, while the table stores the parsed number as a real,
    // 2000.0.
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), " 2e3 ");
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20231231", "货币资金"), "real:2000.0");
    ASSERT_EQ(w->Chart1->SeriesCount(), 1);
    // The chart is not rebuilt by a save and still shows 1000.
    EXPECT_DOUBLE_EQ(w->Chart1->Series(0)->YValue(2), 1000.0);
}

TEST_F(EditModeTest, ValueTextsThroughTheSave)
{
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {{" 12.5 ", "real:12.5"}, {"-3", "integer:-3"}, {"1e3", "real:1000.0"}, {"7", "integer:7"},
        {"-", "null:"}, {"NuLL", "null:"}, {"  ", "null:"}};
    // Income rows 1 to 7 each receive one case, and each is read back from the column named by its
    // row's label.
    int row = 1;
    for (const auto& c : cases)
        w->sg_income->SetCells(2, row++, q(c.text));
    click(*w, StatementKind::Income, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("利润表修改成功！"));
    row = 1;
    for (const auto& c : cases)
        EXPECT_EQ(stored(StatementKind::Income, "600001", "20231231",
                      vrn::statements::RowLabel(StatementKind::Income, row++)),
            c.stored)
            << c.text;
}

TEST_F(EditModeTest, WhatIsTypedInTheOpenEditorIsSaved)
{
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    TStringGrid& g = *w->sg_income;
    ASSERT_TRUE(g.SetCurrentCell(2, 2));
    g.ShowEditor();
    ASSERT_TRUE(g.EditorMode());
    g.InplaceEditor()->selectAll();
    QTest::keyClicks(g.InplaceEditor(), QStringLiteral("42"));
    // The save first commits the open editor's text, then closes the editor.
    click(*w, StatementKind::Income, boxes, {IDYES}); // no Enter first
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20231231", "营业收入"), "integer:42");
    EXPECT_EQ(cell(g, 2, 2), "42");
    EXPECT_FALSE(g.EditorMode());
}

TEST_F(EditModeTest, CashflowHeadingRowsAreNotStored)
{
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Cashflow, boxes);
    // Rows 1, 28 and 42 of the cash-flow grid take no value. Text typed there neither fails the
    // save nor reaches the table.
    for (int row : {1, 28, 42})
        w->sg_cashflow->SetCells(2, row, QStringLiteral("标题"));
    w->sg_cashflow->SetCells(2, 3, QStringLiteral("8"));
    const auto before = folder_.Dump(StatementKind::Cashflow);
    click(*w, StatementKind::Cashflow, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("现金流量表修改成功！"));
    const auto after = folder_.Dump(StatementKind::Cashflow);
    ASSERT_EQ(after.size(), 1u);
    auto expected = before[0];
    // Dumped rows start with five key fields, so the second value column is at index 5 + 1.
    expected[5 + 1] = "8"; // row 3 is the second value column
    EXPECT_EQ(after[0], expected);
    EXPECT_EQ(cell(*w->sg_cashflow, 2, 28), "标题");
}

TEST_F(EditModeTest, BalanceSheetRowsStoredInTheirOwnColumnsRoundTrip)
{
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    for (int row : {36, 37, 77, 78, 79, 80, 81})
        w->sg_balancesheet->SetCells(2, row, QString::number(row * 100));
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    const struct {
        int row;
        const char* column;
    } items[] = {{36, "投资性房地产"}, {37, "固定资产"}, {77, "应付分保账款"}, {78, "持有待售负债"},
        {79, "预提费用"}, {80, "一年内的递延收益"}, {81, "应付短期债券"}};
    for (const auto& it : items) {
        EXPECT_EQ(rowOf(StatementKind::BalanceSheet, it.column), it.row);
        EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20231231", it.column),
            "integer:" + std::to_string(it.row * 100));
    }
    // Reloading the company shows that each value comes back to the same grid row it was saved
    // from.
    w->sg_stockClick();
    for (const auto& it : items)
        EXPECT_EQ(cell(*w->sg_balancesheet, 2, it.row), std::to_string(it.row * 100)) << it.column;
}

TEST_F(EditModeTest, SavingTheSameDateTwice)
{
    auto w = open();
    MessageBoxRecorder boxes;
    for (const char* value : {"1", "2"}) {
        click(*w, StatementKind::Income, boxes);
        w->sg_income->SetCells(2, 2, q(value));
        click(*w, StatementKind::Income, boxes, {IDYES});
    }
    // Saving 20231231 twice leaves two income rows, not three.
    EXPECT_EQ(folder_.Dump(StatementKind::Income).size(), 2u);
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20231231", "营业收入"), "integer:2");
    EXPECT_EQ(keysOf(StatementKind::Income, "600001", "20231231"),
        (std::vector<std::string>{"600001", "甲公司", "20231231", "年报", "分组3"}));

    // A date stored twice (from outside) shows twice; its save is refused (see
    // TwoColumnsOfOneDateAreNotSaved) and every row stays.
    folder_.InsertRow(StatementKind::Income, "600001", "甲公司", "20231231", "年报", "分组3",
        {{"营业收入", std::int64_t{3}}});
    // The reload shows the duplicate as a third date column: two label columns plus three dates
    // make 5.
    w->sg_stockClick();
    ASSERT_EQ(w->sg_income->ColCount(), 5);
    const Snapshot before = snapshot();
    click(*w, StatementKind::Income, boxes);
    click(*w, StatementKind::Income, boxes, {IDYES});
    // Yes on the duplicate shows a refusal instead of success, and no row changes, including the
    // 20230630 row next to it.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(folder_.Dump(StatementKind::Income).size(), 3u);
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20230630", "营业收入"), "integer:2400");
}

// Two rows of one report date, stored by other programs as "20240930" and "20240930 " or
// twice alike, show as two columns. Each column's save would replace the row the other one
// wrote, so whichever column is typed into, one of them would be lost: the save is refused,
// naming the date, and nothing is written.
TEST_F(EditModeTest, TwoColumnsOfOneDateAreNotSaved)
{
    const int cash = rowOf(StatementKind::BalanceSheet, "货币资金");
    // The second row's date is either padded with a blank or identical to the first.
    for (const char* second : {"20240930 ", "20240930"}) {
        for (const int typedColumn : {2, 3}) {
            SCOPED_TRACE(std::string("second row \"") + second + "\", typed into column "
                + std::to_string(typedColumn));
            // The rows of 20240930 left by the previous case are removed first, whatever blanks
            // their dates carry.
            folder_.Exec("DELETE FROM balancesheet WHERE trim(\"日期\") = '20240930'");
            folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20240930", "三季报", "分组3",
                {{"货币资金", std::int64_t{1000}}});
            folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", second, "三季报", "分组3",
                {{"货币资金", std::int64_t{2000}}});
            auto w = open();
            MessageBoxRecorder boxes;
            click(*w, StatementKind::BalanceSheet, boxes);
            TStringGrid& g = *w->sg_balancesheet;
            // Two label columns plus five dates (the three seeded ones and the two 20240930 rows)
            // make 7.
            ASSERT_EQ(g.ColCount(), 7);
            ASSERT_EQ(vrn::platform::Trim(cell(g, 2, 0)), "20240930");
            ASSERT_EQ(vrn::platform::Trim(cell(g, 3, 0)), "20240930");
            g.SetCells(typedColumn, cash, QStringLiteral("99999"));
            const Snapshot before = snapshot();

            click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
            ASSERT_EQ(boxes.boxes.size(), 2u);
            EXPECT_EQ(boxes.boxes[1].text,
                QStringLiteral("表格中有2期报表的财报日期都是20240930，不能保存：保存只会留下其中一期。"
                               "请用财报数据录入重新录入这一期，覆盖后数据库中只留下一期。"));
            EXPECT_EQ(boxes.boxes[1].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
            EXPECT_EQ(snapshot(), before);
            expectMode(*w, StatementKind::BalanceSheet, true);
            // The refusal keeps edit mode and the typed value, so the user loses nothing on
            // screen.
            EXPECT_EQ(cell(g, typedColumn, cash), "99999");
        }
    }
}

// The save also replaces a row of the column's date that it did not load: one that the
// report-type filter hides, or one that came in from outside since the load, stored with
// blanks around its date. Either way one row of the date stays, the saved one.
TEST_F(EditModeTest, ThePaddedRowOfASavedDateIsReplacedToo)
{
    const int cash = rowOf(StatementKind::BalanceSheet, "货币资金");
    for (const bool sinceTheLoad : {false, true}) {
        SCOPED_TRACE(sinceTheLoad ? "stored since the load" : "hidden by the filter");
        // Removes the padded row left by the previous case and keeps the 年报 row of 20231231.
        folder_.Exec("DELETE FROM balancesheet WHERE trim(\"日期\") = '20231231' AND \"会计期\" <> '年报'");
        const auto insertPadded = [&] {
            folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", " 20231231 ", "三季报",
                "分组3", {{"货币资金", std::int64_t{5}}});
        };
        if (!sinceTheLoad)
            insertPadded();
        auto w = open();
        w->vrn_data_type->SetItemIndex(4); // 年报
        w->vrn_data_typeChange();
        MessageBoxRecorder boxes;
        click(*w, StatementKind::BalanceSheet, boxes);
        TStringGrid& g = *w->sg_balancesheet;
        // Under the 年报 filter only the 20231231 column is shown, so the grid has three columns.
        ASSERT_EQ(g.ColCount(), 3);
        ASSERT_EQ(cell(g, 2, 0), "20231231");
        if (sinceTheLoad)
            insertPadded();
        g.SetCells(2, cash, QStringLiteral("4242"));
        click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("资产负债表修改成功！"));
        std::vector<std::string> dates;
        for (const auto& row : folder_.Dump(StatementKind::BalanceSheet))
            if (row[0] == "600001" && vrn::platform::Trim(row[2]) == "20231231")
                dates.push_back(row[2]);
        // Exactly one row of the date remains, stored without blanks.
        EXPECT_EQ(dates, std::vector<std::string>{"20231231"});
        EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20231231", "货币资金"), "integer:4242");
        // The saved row keeps the keys of the row shown, not of the one the filter hid.
        EXPECT_EQ(keysOf(StatementKind::BalanceSheet, "600001", "20231231"),
            (std::vector<std::string>{"600001", "甲公司", "20231231", "年报", "分组3"}));
    }
}

TEST_F(EditModeTest, ADateWhoseRowVanishedGetsItsKeysFromTheCompany)
{
    // A report type of "10" and a one-quarter row add two more dates, which makes five
    // balance-sheet dates for 600001.
    folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20231031", "10", "分组3");
    folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", "20230331", "一季报", "分组3");
    folder_.InsertRow(StatementKind::BalanceSheet, "600003", "丙公司", "20221231", "年报", "分组5");
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    // Two label columns plus five dates make 7.
    ASSERT_EQ(w->sg_balancesheet->ColCount(), 7);
    // From outside, while the grid is edited: three rows go, and the company's name changes.
    folder_.Exec(
        "DELETE FROM balancesheet WHERE \"股票代码\" = '600001' AND \"日期\" IN ('20231031', '20230930', "
        "'20230331')");
    // The name changes only in the rows still stored. The vanished rows are written back with the
    // name they had when the grid loaded them.
    folder_.Exec("UPDATE balancesheet SET \"股票名称\" = '甲公司新' WHERE \"股票代码\" = '600001'");
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("资产负债表修改成功！"));

    const struct {
        const char* date;
        std::vector<std::string> keys;
    } cases[] = {
        {"20231231", {"600001", "甲公司新", "20231231", "年报", "分组3"}}, // still stored: its own keys
        {"20231031", {"600001", "甲公司", "20231031", "10", "分组3"}},
        {"20230930", {"600001", "甲公司", "20230930", "三季报", "分组3"}},
        {"20230630", {"600001", "甲公司新", "20230630", "半年报", "分组3"}},
        {"20230331", {"600001", "甲公司", "20230331", "一季报", "分组3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(StatementKind::BalanceSheet, "600001", c.date), c.keys) << c.date;

    // A company with no row left anywhere: the name from the list, no group.
    select(*w, "600003");
    click(*w, StatementKind::BalanceSheet, boxes);
    // Every row of 600003 is gone, so the saved row takes its name from the company list and has
    // an empty group.
    folder_.Exec("DELETE FROM balancesheet WHERE \"股票代码\" = '600003'");
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    EXPECT_EQ(keysOf(StatementKind::BalanceSheet, "600003", "20221231"),
        (std::vector<std::string>{"600003", "丙公司", "20221231", "年报", ""}));
}

TEST_F(EditModeTest, AGridLeftWithoutDatesKeepsEditModeWithItsButtonDisabled)
{
    // 600004 has an income row only, so its balance-sheet grid has no date columns.
    folder_.InsertRow(StatementKind::Income, "600004", "丁公司", "20231231", "年报", "");
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    select(*w, "600004");
    expectMode(*w, StatementKind::BalanceSheet, true);
    // With no dates there is nothing to save, so the button is disabled while edit mode is kept.
    EXPECT_FALSE(w->btn_edit_balancesheet->isEnabled());
    select(*w, "600001");
    EXPECT_TRUE(w->btn_edit_balancesheet->isEnabled());
    expectMode(*w, StatementKind::BalanceSheet, true);
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 1), "1000");
}

TEST_F(EditModeTest, AFailingReloadWhileEnteringKeepsBrowseMode)
{
    auto w = open();
    // Dropping an income column makes the reload fail when any grid enters edit mode.
    folder_.Exec("ALTER TABLE income DROP COLUMN \"营业收入\"");
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Field not found in dataset: 营业收入"));
    // The failed reload leaves the balance sheet in browse mode, with the hint hidden and the unit
    // box still enabled.
    expectMode(*w, StatementKind::BalanceSheet, false);
    EXPECT_FALSE(w->rz_edithint->isVisibleTo(w.get()));
    EXPECT_TRUE(w->vrn_data_dw->isEnabled());
}

// Company 600001's grids are in edit mode; choosing 600002 fails at the balance sheet, which
// has lost a column, so the balance-sheet grid holds half of 600002's statement and the grids
// after it are emptied rather than left with 600001's under 600002's name. Neither kind of
// grid can be saved: nothing is written and no success is reported.
TEST_F(EditModeTest, AfterAFailedReloadNoGridIsSavedAsAnotherCompany)
{
    folder_.InsertRow(
        StatementKind::Income, "600002", "乙公司", "20221231", "年报", "", {{"营业收入", std::int64_t{77}}});
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    click(*w, StatementKind::BalanceSheet, boxes);
    // A value typed for 600001 that must never be stored as 600002's.
    w->sg_income->SetCells(2, rowOf(StatementKind::Income, "营业收入"), QStringLiteral("5555"));
    chooseWithALostBalanceSheetColumn(*w, "600002", boxes);
    // The balance sheet stopped partway through 600002's only date.
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 0), "20231231"); // 600002's, in part
    for (StatementKind later : {StatementKind::Income, StatementKind::Cashflow}) {
        EXPECT_EQ(grid(*w, later).ColCount(), 2) << browseCaption(later);
        EXPECT_FALSE(cell(grid(*w, later), 0, 1).empty()); // the labels stay
    }
    expectMode(*w, StatementKind::Income, true);
    ASSERT_TRUE(w->btn_edit_income->isEnabled()); // edit mode can still be left

    const Snapshot before = snapshot();
    const QString refusal
        = QStringLiteral("表格中的报表没有完整载入，不能保存。请重新选择企业，载入报表后再修改。");
    // Both kinds are refused with the same text and the same error icon, and each keeps edit mode.
    for (StatementKind kind : {StatementKind::Income, StatementKind::BalanceSheet}) {
        SCOPED_TRACE(browseCaption(kind));
        click(*w, kind, boxes, {IDYES});
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, refusal);
        EXPECT_EQ(boxes.boxes[1].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        EXPECT_EQ(snapshot(), before);
        expectMode(*w, kind, true);
    }
    // 600001's stored value is still the seeded 5000, not the typed 5555.
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20231231", "营业收入"), "integer:5000");

    // No leaves edit mode and reloads from the company shown.
    click(*w, StatementKind::Income, boxes, {IDNO});
    expectMode(*w, StatementKind::Income, false);
    // No reloads the income grid from 600002, the company now shown, with its one date and its
    // value of 77.
    EXPECT_EQ(cell(*w->sg_income, 2, 0), "20221231");
    EXPECT_EQ(cell(*w->sg_income, 2, rowOf(StatementKind::Income, "营业收入")), "77");
    click(*w, StatementKind::BalanceSheet, boxes, {IDNO});
    expectMode(*w, StatementKind::BalanceSheet, false);
}

// In ten-thousands, 600002's statement of one table holds a value that is no number, so its
// load fails after 600001's grids were shown. The grids before it show 600002, the grids
// after it no company at all, with nothing to edit; choosing a company again mends all.
TEST_F(EditModeTest, AfterAFailedReloadNoGridShowsThePreviousCompany)
{
    folder_.InsertRow(
        StatementKind::Income, "600002", "乙公司", "20221231", "年报", "", {{"营业收入", std::int64_t{77}}});
    folder_.InsertRow(StatementKind::Cashflow, "600002", "乙公司", "20221231", "年报", "",
        {{"销售商品、提供劳务收到的现金", std::int64_t{88}}});
    // For each table in turn, the first value column of 600002 is set to text that cannot be read
    // as a number.
    const std::pair<StatementKind, const char*> failing[] = {
        {StatementKind::BalanceSheet, "货币资金"},
        {StatementKind::Income, "营业收入"},
        {StatementKind::Cashflow, "销售商品、提供劳务收到的现金"},
    };
    for (const auto& [kind, column] : failing) {
        SCOPED_TRACE(browseCaption(kind));
        const std::string table = vrn::platform::QuoteIdent(vrn::statements::TableName(kind));
        const std::string value = vrn::platform::QuoteIdent(column);
        folder_.Exec("UPDATE " + table + " SET " + value + " = 'abc' WHERE \"股票代码\" = '600002'");
        auto w = open();
        w->vrn_data_dw->SetItemIndex(1);
        // Switching to ten-thousands makes the load convert each value, which is where 'abc'
        // fails.
        w->vrn_data_dwChange();
        for (StatementKind k : vrn::statements::kAllKinds)
            ASSERT_GT(grid(*w, k).ColCount(), 2); // 600001's statements shown

        MessageBoxRecorder boxes;
        for (int r = 0; r < w->sg_stock->RowCount(); ++r)
            if (cell(*w->sg_stock, 1, r) == "600002")
                w->sg_stock->SetRow(r);
        // Guarded turns the failure into a single recorded box with the conversion error.
        vrn::platform::Guarded([&] { w->sg_stockClick(); });
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("'abc' is not a valid floating point value"));
        const std::map<StatementKind, std::string> shown = {{StatementKind::BalanceSheet, "20231231"},
            {StatementKind::Income, "20221231"}, {StatementKind::Cashflow, "20221231"}};
        for (StatementKind k : vrn::statements::kAllKinds) {
            const TStringGrid& g = grid(*w, k);
            // Kinds are compared by enum value. Grids of lower value are expected to show 600002
            // and grids of higher value no dates at all.
            if (static_cast<int>(k) < static_cast<int>(kind)) {
                ASSERT_EQ(g.ColCount(), 3) << browseCaption(k);
                EXPECT_EQ(cell(g, 2, 0), shown.at(k)) << browseCaption(k);
            } else if (static_cast<int>(k) > static_cast<int>(kind)) {
                EXPECT_EQ(g.ColCount(), 2) << browseCaption(k);
                // Grids after the failing one are in browse mode with their buttons disabled, so
                // there is nothing to edit.
                EXPECT_FALSE(button(*w, k).isEnabled()) << browseCaption(k);
                expectMode(*w, k, false);
            }
        }

        // With the value a number again, choosing the company fills all three grids with 600002's
        // date and enables every button.
        folder_.Exec("UPDATE " + table + " SET " + value + " = 1 WHERE \"股票代码\" = '600002'");
        w->sg_stockClick();
        for (StatementKind k : vrn::statements::kAllKinds) {
            ASSERT_EQ(grid(*w, k).ColCount(), 3) << browseCaption(k);
            EXPECT_EQ(cell(grid(*w, k), 2, 0), shown.at(k)) << browseCaption(k);
            EXPECT_TRUE(button(*w, k).isEnabled()) << browseCaption(k);
        }
    }
}

// 600003 has one balance-sheet date and no cash flow. Both grids are in edit mode when
// 600002's balance sheet fails at its first row: that grid holds one date column of 600002
// in part, and the cash-flow grid is emptied. Neither may still count as 600003's, whose
// columns the two grids now match in number: the balance sheet would store 600002's values
// as 600003's, the cash flow would store nothing and report success. Both are refused.
TEST_F(EditModeTest, AFailedReloadLeavesNoGridCountedAsTheCompanyBefore)
{
    folder_.InsertRow(StatementKind::BalanceSheet, "600003", "丙公司", "20221231", "年报", "",
        {{"货币资金", std::int64_t{3}}});
    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    // Entering the cash-flow grid while 600001 is shown puts both grids in edit mode before 600003
    // is chosen.
    click(*w, StatementKind::Cashflow, boxes);
    select(*w, "600003");
    ASSERT_EQ(w->sg_balancesheet->ColCount(), 3);
    // 600003 has one balance-sheet date and no cash flow, so the cash-flow grid has only its two
    // label columns and its button is disabled.
    ASSERT_EQ(w->sg_cashflow->ColCount(), 2);
    EXPECT_FALSE(w->btn_edit_cashflow->isEnabled());

    chooseWithALostBalanceSheetColumn(*w, "600002", boxes);
    // The same three columns as 600003's balance sheet, but now filled with 600002's date.
    ASSERT_EQ(w->sg_balancesheet->ColCount(), 3);
    EXPECT_EQ(cell(*w->sg_balancesheet, 2, 0), "20231231"); // 600002's
    // The failed load enabled the cash-flow button again, so edit mode can still be left.
    ASSERT_TRUE(w->btn_edit_cashflow->isEnabled()); // edit mode can be left

    const Snapshot before = snapshot();
    for (StatementKind kind : {StatementKind::BalanceSheet, StatementKind::Cashflow}) {
        SCOPED_TRACE(browseCaption(kind));
        click(*w, kind, boxes, {IDYES});
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text,
            QStringLiteral("表格中的报表没有完整载入，不能保存。请重新选择企业，载入报表后再修改。"));
        EXPECT_EQ(snapshot(), before);
        expectMode(*w, kind, true);
    }
}

// A row stored without a date (NULL, or blanks) shows an empty date column. Saving it would
// give it the date "": the save is refused instead, and every row stays as it was.
TEST_F(EditModeTest, AColumnWithoutADateIsNotSaved)
{
    // A NULL date and a date of blanks are tested in turn.
    const SqlValue dates[] = {SqlValue{}, SqlValue(std::string("  "))};
    for (const SqlValue& date : dates) {
        // The rows of the previous case are cleared before inserting.
        folder_.Exec("DELETE FROM income WHERE \"股票代码\" = '600005'");
        folder_.Exec(
            "INSERT INTO income (\"股票代码\", \"股票名称\", \"日期\", \"会计期\", \"分组\", \"营业收入\") "
            "VALUES ('600005', '戊公司', ?1, '年报', '分组2', 1)",
            {date});
        folder_.InsertRow(StatementKind::Income, "600005", "戊公司", "20231231", "年报", "分组2",
            {{"营业收入", std::int64_t{2}}});
        auto w = open("600005");
        MessageBoxRecorder boxes;
        click(*w, StatementKind::Income, boxes);
        TStringGrid& g = *w->sg_income;
        // Two label columns plus the undated row and 20231231 make 4.
        ASSERT_EQ(g.ColCount(), 4);
        for (int c = 2; c < 4; ++c)
            g.SetCells(c, rowOf(StatementKind::Income, "营业收入"), QStringLiteral("9"));
        const Snapshot before = snapshot();
        click(*w, StatementKind::Income, boxes, {IDYES});
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text,
            QStringLiteral("表格中有一期报表没有财报日期，不能保存：保存会改变它在数据库中的日期。"));
        EXPECT_EQ(boxes.boxes[1].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        // The refusal covers the whole grid, so the valid 20231231 column is not written either.
        EXPECT_EQ(snapshot(), before);
        expectMode(*w, StatementKind::Income, true);
    }
}

// Rows stored by other programs: a date with blanks, or as a number in an untyped column. The
// save replaces exactly the row each column was loaded from, so no second row appears.
TEST_F(EditModeTest, TheRowsLoadedAreTheRowsReplaced)
{
    // Rebuilds income with an untyped 日期 column, so integer and real dates stay numbers instead of
    // being converted to text.
    std::string sql = vrn::dbbuild::CreateTableSql(StatementKind::Income);
    const std::string typedDate = vrn::platform::QuoteIdent("日期") + " TEXT";
    sql.replace(sql.find(typedDate), typedDate.size(), vrn::platform::QuoteIdent("日期"));
    folder_.Exec("DROP TABLE income");
    folder_.Exec(sql);
    const struct {
        SqlValue date;
        const char* shown;
        const char* typed;
        const char* stored; // the report date of the new row
    } cases[] = {
        {std::string("20231231 "), "20231231 ", "11", "20231231"},
        {std::int64_t{20221231}, "20221231", "12", "20221231"},
        {std::string(" 20211231"), " 20211231", "13", "20211231"},
        {20201231.0, "20201231.0", "14", "20201231.0"},
    };
    for (const auto& c : cases)
        folder_.Exec(
            "INSERT INTO income (\"股票代码\", \"股票名称\", \"日期\", \"会计期\", \"分组\", \"营业收入\") "
            "VALUES ('600005', '戊公司', ?1, '年报', '分组2', 1)",
            {c.date});
    auto w = open("600005");
    MessageBoxRecorder boxes;
    click(*w, StatementKind::Income, boxes);
    TStringGrid& g = *w->sg_income;
    ASSERT_EQ(g.ColCount(), 6);
    const int row = rowOf(StatementKind::Income, "营业收入");
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(cell(g, 2 + static_cast<int>(i), 0), cases[i].shown);
        g.SetCells(2 + static_cast<int>(i), row, q(cases[i].typed));
    }
    click(*w, StatementKind::Income, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("利润表修改成功！"));
    // Four rows before and four after: each column replaced the row it was loaded from.
    EXPECT_EQ(folder_.Dump(StatementKind::Income).size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(
            stored(StatementKind::Income, "600005", c.stored, "营业收入"), std::string("integer:") + c.typed)
            << c.shown;
        EXPECT_EQ(keysOf(StatementKind::Income, "600005", c.stored),
            (std::vector<std::string>{"600005", "戊公司", c.stored, "年报", "分组2"}))
            << c.shown;
    }
}

// --- Faults during the save: nothing stored is lost -----------------------------------------

enum class Fault {
    // "12元" typed into inventory in the last column, 20230630.
    BadCell,
    // "1,234" in the same cell. A thousands separator is not accepted as a number.
    ThousandsSeparator,
    // A trigger aborts the insert for 20230630, the last date written.
    RefusedInsert,
    // The database file's mode is made read-only just before the save.
    ReadOnlyFile,
    // Every new connection is set to query_only through makeQueryOnly.
    ReadOnlyConnection,
    // A second connection has begun a transaction, so the save sees the database as locked.
    Locked,
    // The database file has been renamed away since the grid was loaded.
    FileGone
};

// Gives the test instance names and, through PrintTo, the parameter shown in failure messages.
// "Unknown" is returned for any other value.
const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::BadCell:
        return "BadCellInTheLastColumn";
    case Fault::ThousandsSeparator:
        return "ThousandsSeparatorInTheLastColumn";
    case Fault::RefusedInsert:
        return "InsertRefusedByTheDatabase";
    case Fault::ReadOnlyFile:
        return "ReadOnlyFile";
    case Fault::ReadOnlyConnection:
        return "ReadOnlyConnection";
    case Fault::Locked:
        return "LockedByAnotherConnection";
    case Fault::FileGone:
        return "FileGoneSinceTheLoad";
    }
    return "Unknown";
}

// googletest finds this overload by argument-dependent lookup and uses it to print a Fault.
void PrintTo(Fault fault, std::ostream* os)
{
    *os << FaultName(fault);
}

class SaveFaultTest : public EditModeTest, public ::testing::WithParamInterface<Fault> { };

TEST_P(SaveFaultTest, NothingStoredIsLostAndTheSaveCanBeRepeated)
{
    const Fault fault = GetParam();
    if (fault == Fault::ReadOnlyFile) {
        // Makes the file read-only and writable again before the window opens, only to learn
        // whether this system honours the mode. When it does not, the test is skipped.
        if (!vrn::test::MakeFileReadOnly(folder_.DatabasePath()))
            GTEST_SKIP() << "no file can be made read-only here; ReadOnlyConnection covers a database that "
                            "refuses writes";
        vrn::test::MakeFileWritable(folder_.DatabasePath());
    }

    auto w = open();
    MessageBoxRecorder boxes;
    click(*w, StatementKind::BalanceSheet, boxes);
    TStringGrid& g = *w->sg_balancesheet;
    // Two label columns plus three dates make 5.
    ASSERT_EQ(g.ColCount(), 5);
    // Dates are in columns 2 to 4, newest first.
    const int dec = 2, sep = 3, jun = 4; // the columns of 20231231, 20230930 and 20230630
    const int cash = rowOf(StatementKind::BalanceSheet, "货币资金");
    const int inventory = rowOf(StatementKind::BalanceSheet, "存货");
    g.SetCells(dec, cash, QStringLiteral("1111"));
    g.SetCells(sep, cash, QStringLiteral("2222"));
    g.SetCells(jun, cash, QStringLiteral("3333"));
    if (fault == Fault::BadCell)
        g.SetCells(jun, inventory, QStringLiteral("12元"));
    if (fault == Fault::ThousandsSeparator)
        g.SetCells(jun, inventory, QStringLiteral("1,234"));
    // The texts the grid must still show after the failed save.
    const std::vector<std::string> typed
        = {cell(g, dec, cash), cell(g, sep, cash), cell(g, jun, cash), cell(g, jun, inventory)};
    // The trigger is created after typing and before the snapshot. It refuses only the last date,
    // so the two dates written before it must not stay changed.
    if (fault == Fault::RefusedInsert)
        folder_.Exec("CREATE TRIGGER refuse BEFORE INSERT ON balancesheet WHEN NEW.\"日期\" = '20230630' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Snapshot before = snapshot();

    std::unique_ptr<vrn::platform::TSQLiteDatabase> holder;
    const std::string backup = folder_.File("backup.db3");
    switch (fault) {
    case Fault::ReadOnlyFile:
        ASSERT_TRUE(vrn::test::MakeFileReadOnly(folder_.DatabasePath()));
        break;
    case Fault::ReadOnlyConnection:
        // Registered only around the click and cancelled right after it, so no other connection is
        // made read-only.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&makeQueryOnly));
        break;
    case Fault::Locked:
        // This connection stays open with its transaction begun until it is rolled back after the
        // click.
        holder = std::make_unique<vrn::platform::TSQLiteDatabase>(folder_.DatabasePath());
        holder->BeginTransaction();
        break;
    case Fault::FileGone:
        std::filesystem::rename(folder_.DatabasePath(), backup);
        break;
    default:
        break;
    }

    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});

    // Each fault is undone right after the click, so snapshot() can read and the second save can
    // write.
    switch (fault) {
    case Fault::ReadOnlyFile:
        vrn::test::MakeFileWritable(folder_.DatabasePath());
        break;
    case Fault::ReadOnlyConnection:
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&makeQueryOnly));
        break;
    case Fault::Locked:
        holder->Rollback();
        holder.reset();
        break;
    case Fault::FileGone:
        // The failed save did not create an empty file in the old file's place.
        EXPECT_FALSE(vrn::platform::FileExists(folder_.DatabasePath())); // not made anew
        std::filesystem::rename(backup, folder_.DatabasePath());
        break;
    default:
        break;
    }

    // The question, then the default handler's box with the failure; no success notice.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    const std::string error = boxes.boxes[1].text.toStdString();
    EXPECT_EQ(boxes.boxes[1].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
    // Each fault is expected to leave a fragment in the error text. Value faults name the column,
    // the date and the text typed.
    const std::map<Fault, std::string> expected = {
        {Fault::BadCell, "“存货”（20230630）的数值“12元”不是有效的数字"},
        {Fault::ThousandsSeparator, "“存货”（20230630）的数值“1,234”不是有效的数字"},
        {Fault::RefusedInsert, "refused"},
        {Fault::ReadOnlyFile, "readonly"},
        {Fault::ReadOnlyConnection, "readonly"},
        {Fault::Locked, "database is locked"},
        // The system's own words, in the language of the locale the program runs under.
        {Fault::FileGone, std::strerror(ENOENT)},
    };
    EXPECT_NE(error.find(expected.at(fault)), std::string::npos) << error;

    // Nothing stored changed. Edit mode, the hint and every typed text are kept, and the
    // connection is released.
    EXPECT_EQ(snapshot(), before);
    expectMode(*w, StatementKind::BalanceSheet, true);
    EXPECT_TRUE(w->rz_edithint->isVisibleTo(w.get()));
    EXPECT_EQ((std::vector<std::string>{
                  cell(g, dec, cash), cell(g, sep, cash), cell(g, jun, cash), cell(g, jun, inventory)}),
        typed);
    EXPECT_FALSE(w->Db);

    // The user mends what was wrong and saves again.
    if (fault == Fault::RefusedInsert)
        folder_.Exec("DROP TRIGGER refuse");
    // Typing 19 mends the two value faults. For the other faults the cause was already removed
    // above.
    g.SetCells(jun, inventory, QStringLiteral("19"));
    click(*w, StatementKind::BalanceSheet, boxes, {IDYES});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("资产负债表修改成功！"));
    expectMode(*w, StatementKind::BalanceSheet, false);
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20231231", "货币资金"), "integer:1111");
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20230930", "货币资金"), "integer:2222");
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20230630", "货币资金"), "integer:3333");
    EXPECT_EQ(stored(StatementKind::BalanceSheet, "600001", "20230630", "存货"), "integer:19");
    // Three rows of 600001 and one of 600002: the repeated save replaced rows without adding any.
    EXPECT_EQ(folder_.Dump(StatementKind::BalanceSheet).size(), 4u);
}

// The instance names come from FaultName, for example SaveFaultTest with the suffix
// FileGoneSinceTheLoad.
INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest,
    ::testing::Values(Fault::BadCell, Fault::ThousandsSeparator, Fault::RefusedInsert, Fault::ReadOnlyFile,
        Fault::ReadOnlyConnection, Fault::Locked, Fault::FileGone),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(FaultName(info.param)); });

} // namespace
