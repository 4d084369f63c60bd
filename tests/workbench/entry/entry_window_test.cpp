/*
 * Tests Tfrm_newreport, the window for entering one financial statement of a company for a date,
 * made by CreateNewReportWindow or run modally by ShowNewReportWindow, against a ProgramFolder
 * with its own database. Each test first builds a Tfrm_main, which must become frm_main. A save
 * through Button1 checks the three edits in order, asks before replacing the row of the same code
 * and date, and writes the grid's value column as numbers or NULL. It reports through message
 * boxes that MessageBoxRecorder captures and answers. Both windows' Db must be null after every
 * save, and a failure must leave every table byte for byte as it was.
 */
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/sqlite_database.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "support/button_keys.h"
#include "support/caption_clicks.h"
#include "support/eventually.h"
#include "support/program_folder.h"
#include "support/screen_run.h"
#include "support/skin_fixture.h"
#include "support/text.h"
#include "workbench/entry/entry_window.h"
#include "workbench/main_window/main_window.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_tables.h"

using namespace vrn::platform;
using vrn::statements::StatementKind;
using vrn::test::MessageBoxRecorder;
using vrn::test::ProgramFolder;

namespace {

using vrn::test::q;

// Chinese text reaches an edit the way an input method delivers it.
void commitText(QWidget* target, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(target, &e);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    // Cleared first, because a commit inserts at the caret instead of replacing the text.
    edit->clear();
    commitText(edit, text);
}

// The names that the window titles and success messages use. The empty return is reached only for
// a kind outside the three cases.
const char* nameOf(StatementKind kind)
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return "资产负债表";
    case StatementKind::Income:
        return "利润表";
    case StatementKind::Cashflow:
        return "现金流量表";
    }
    return "";
}

// A grid row's label is also the name of that row's column in the table, which is how stored()
// finds the value of a row.
std::string column(StatementKind kind, int row)
{
    return std::string(vrn::statements::RowLabel(kind, row));
}

// storage class and text of one stored value
struct Stored {
    // The storage class from SQLite's typeof: "integer", "real", "text" or "null".
    std::string type;
    std::string text;
    // The defaulted == and the printer below let EXPECT_EQ compare and show whole values.
    bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Stored& s)
{
    return os << s.type << ":" << s.text;
}

// Every table of the file, byte for byte.
using Snapshot = std::vector<std::vector<std::vector<std::string>>>;

class EntryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The executable path points into folder_, so the program's folder for this test is
        // folder_.
        SetExecutablePathForTesting(folder_.Path() + "vrn_main");
        // Argument 1 reads "+++" and every other argument is empty.
        SetCommandLineForTesting([](int i) { return i == 1 ? std::string("+++") : std::string(); });
        // Terminate and sleep go to empty hooks, so no code path ends the test process or waits.
        SetTerminateHook([] {});
        SetSleepHook([](int) {});
        // Each main window keeps its single-instance lock, so each test gets a lock folder.
        static int locks = 0;
        // The folders run1, run2 and so on sit under folder_, with owner-only permissions as a
        // runtime directory is expected to have.
        const std::string dir = folder_.Path() + "run" + std::to_string(++locks);
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(
            dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
        // Tests change OptionSkin, so it is saved here and restored in TearDown.
        savedSkin_ = OptionSkin;
        main_ = std::make_unique<Tfrm_main>();
        // Building Tfrm_main must set frm_main, which later checks read as frm_main->Db.
        ASSERT_EQ(frm_main, main_.get());
    }
    void TearDown() override
    {
        // The entry window goes first, so it never outlives the main window.
        window_.reset();
        main_.reset();
        OptionSkin = savedSkin_;
        SetExecutablePathForTesting({});
        SetCommandLineForTesting({});
        SetTerminateHook({});
        SetSleepHook({});
    }

    Tfrm_newreport& open(StatementKind kind)
    {
        // The window is chosen by the statement's name, the same text as its title.
        window_ = CreateNewReportWindow(q(nameOf(kind)));
        return *window_;
    }
    // Also shown and active, for the tests of focus, layout and painting.
    Tfrm_newreport& openShown(StatementKind kind)
    {
        open(kind);
        EXPECT_TRUE(vrn::test::ShowActive(*window_));
        return *window_;
    }
    void fill(const std::string& code, const std::string& name, const std::string& date)
    {
        // Code and date are set directly. The name goes through the input method, since key clicks
        // cannot carry Chinese.
        window_->RzEdit1->setText(QString::fromStdString(code));
        typeInto(window_->RzEdit2, QString::fromStdString(name));
        window_->RzEdit3->setText(QString::fromStdString(date));
    }
    // Column 2 is the value column. row is the grid row, where 1 is the first item.
    void setValue(int row, const char* text) { window_->sg_report->SetCells(2, row, q(text)); }
    void save() { QTest::mouseClick(window_->Button1, Qt::LeftButton); }

    // One Dump per kind, in the order of kAllKinds.
    Snapshot snapshot()
    {
        Snapshot s;
        for (StatementKind k : vrn::statements::kAllKinds)
            s.push_back(folder_.Dump(k));
        return s;
    }
    int rowCount(StatementKind kind) { return static_cast<int>(folder_.Dump(kind).size()); }
    // A stored value and its storage class; the key texts of the row must match.
    Stored stored(
        StatementKind kind, const std::string& code, const std::string& date, const std::string& col)
    {
        // A connection of its own on each call, so it reads only what the window committed.
        TSQLiteDatabase db(folder_.DatabasePath());
        const std::string c = QuoteIdent(col);
        // typeof gives the storage class and the second column the value. Code and date are bound
        // as ?1 and ?2 and matched as text.
        TSQLiteTable t = db.GetTable("SELECT typeof(" + c + "), " + c + " FROM "
                + QuoteIdent(vrn::statements::TableName(kind)) + " WHERE 股票代码 = ?1 AND 日期 = ?2",
            {code, date});
        // Anything but exactly one matching row comes back as {"rows", count}, which no expected
        // value equals.
        if (t.Count() != 1)
            return {"rows", std::to_string(t.Count())};
        return {std::string(t.FieldAsString(0)), std::string(t.FieldAsString(1))};
    }
    // The first five fields of a dumped row are the key columns, for example {"600001", "甲",
    // "20211231", "年报", ""}. An index past the last row gives an empty vector.
    std::vector<std::string> keys(StatementKind kind, int index = 0)
    {
        const auto rows = folder_.Dump(kind);
        if (static_cast<int>(rows.size()) <= index)
            return {};
        return {rows[index].begin(), rows[index].begin() + 5};
    }
    // Adds an income row as another program would: name 旧名, period 三季报, group 分组3, the first value
    // the integer first and the second 2.25.
    void storeIncome(const std::string& code, const std::string& date, std::int64_t first)
    {
        folder_.InsertRow(StatementKind::Income, code, "旧名", date, "三季报", "分组3",
            {{column(StatementKind::Income, 1), first}, {column(StatementKind::Income, 2), 2.25}});
    }

    ProgramFolder folder_;
    std::unique_ptr<Tfrm_main> main_;
    std::unique_ptr<Tfrm_newreport> window_;
    std::string savedSkin_;
};

// The flags of the check messages and of the success message.
const unsigned kNotice = MB_OK | MB_ICONINFORMATION;

// --- the window ------------------------------------------------------------------------

TEST_F(EntryWindowTest, EachStatementGetsItsGridWithOneValueColumn)
{
    // Row counts include the heading row 0, so the income grid has 47 item rows, numbered 1 to 47.
    const struct {
        StatementKind kind;
        int rows;
    } cases[]
        = {{StatementKind::BalanceSheet, 118}, {StatementKind::Income, 48}, {StatementKind::Cashflow, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        Tfrm_newreport& w = open(c.kind);
        const TStringGrid& g = *w.sg_report;
        EXPECT_EQ(w.windowTitle(), q(nameOf(c.kind)));
        EXPECT_EQ(g.RowCount(), c.rows);
        EXPECT_EQ(g.ColCount(), 3);
        EXPECT_EQ(g.FixedRows(), 1);
        EXPECT_EQ(g.FixedCols(), 1);
        EXPECT_EQ(g.ColWidths(0), 460);
        // A negative width keeps column 1 off the screen while its cells still hold text.
        EXPECT_LT(g.ColWidths(1), 0);
        EXPECT_EQ(g.ColWidths(2), 280);
        EXPECT_EQ(g.DefaultRowHeight(), 20);
        EXPECT_EQ(g.Cells(0, 0), q("财报项目"));
        EXPECT_EQ(g.Cells(1, 0), q("*"));
        for (int r = 0; r < g.RowCount(); ++r)
            EXPECT_EQ(g.Cells(2, r), QString()) << r;
        for (int r = 1; r < g.RowCount(); ++r)
            EXPECT_EQ(g.Cells(0, r).toStdString(), column(c.kind, r)) << r;
        // The editor is open from the start and stays shown.
        EXPECT_TRUE(g.Editing());
        EXPECT_TRUE(g.AlwaysShowEditor());
        // Without default drawing, every cell is painted by sg_reportDrawCell, as the drawing
        // tests below rely on.
        EXPECT_FALSE(g.DefaultDrawing());
        EXPECT_EQ(g.Col(), 2); // the editor is never in the hidden mark column
        // SelRowReport is 0 until the user moves to a cell.
        EXPECT_EQ(w.SelRowReport, 0);
        EXPECT_EQ(w.width(), 800);
    }
    // window_ now holds the last case, the cash flow statement, whose marked rows 1, 28 and 42 are
    // headings.
    const TStringGrid& cash = *window_->sg_report;
    for (int r : {1, 28, 42})
        EXPECT_EQ(cash.Cells(1, r), q("*")) << r;
}

TEST_F(EntryWindowTest, TheStripHoldsItsControlsInPlace)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    EXPECT_EQ(w.Panel1->height(), 73);
    const struct {
        QWidget* widget;
        QRect geometry;
    } boxes[] = {
        {w.RzEdit1, {72, 15, 97, 21}},
        {w.RzEdit2, {242, 15, 97, 21}},
        {w.RzEdit3, {412, 15, 97, 21}},
        {w.RzBmpButton1, {528, 12, 78, 28}},
        {w.Button1, {612, 12, 78, 28}},
        {w.button2, {696, 12, 78, 28}},
    };
    for (const auto& b : boxes) {
        // Each control is a child of Panel1, so its geometry is in the panel's coordinates.
        EXPECT_EQ(b.widget->parentWidget(), w.Panel1) << b.widget->objectName().toStdString();
        EXPECT_EQ(b.widget->geometry(), b.geometry) << b.widget->objectName().toStdString();
    }
    const struct {
        QLabel* label;
        QPoint at;
        const char* text;
    } labels[] = {
        {w.RzLabel1, {10, 19}, "股票代码："},
        {w.RzLabel2, {180, 19}, "股票名称："},
        {w.RzLabel3, {350, 19}, "财报日期："},
        {w.RzLabel4, {10, 48},
            "注意：股票代码和股票名称均需填写，财报日期格式为：“年年年年月月日日”，如“20210930”。"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->pos(), l.at);
        EXPECT_EQ(l.label->text(), q(l.text));
    }
    EXPECT_EQ(w.RzBmpButton1->text(), q("清空(&C)"));
    EXPECT_EQ(w.Button1->text(), q("保存(&S)"));
    EXPECT_EQ(w.button2->text(), q("关闭"));
    // The strip ends above the grid, so the two never overlap.
    EXPECT_LT(w.Panel1->geometry().bottom(), w.sg_report->geometry().top());
}

TEST_F(EntryWindowTest, TabRunsThroughTheStripInItsOrderThenToTheGrid)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    w.RzEdit1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.RzEdit1);
    // After the three edits, the buttons are visited from right to left: 关闭, 保存, then 清空.
    const std::vector<QWidget*> expected = {w.RzEdit2, w.RzEdit3, w.button2, w.Button1, w.RzBmpButton1};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    // The focus may land on the grid itself or on a child of it, such as its editor.
    EXPECT_TRUE(f == w.sg_report || (f && w.sg_report->isAncestorOf(f)));
}

// Shift+Tab goes back through the same order as Tab goes forward, also out of the grid's
// editor.
TEST_F(EntryWindowTest, ShiftTabLeavesTheGridForTheWidgetBeforeIt)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    w.sg_report->setFocus();
    const auto inGrid = [&] {
        QWidget* f = QApplication::focusWidget();
        return f == w.sg_report || (f && w.sg_report->isAncestorOf(f));
    };
    // Eventually waits, because the focus change may only arrive after events are processed.
    ASSERT_TRUE(vrn::test::Eventually(inGrid));
    // Typing opens the editor, which then holds the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    ASSERT_NE(w.sg_report->InplaceEditor(), nullptr);
    ASSERT_TRUE(w.sg_report->InplaceEditor()->hasFocus());
    const std::vector<QWidget*> expected = {w.RzBmpButton1, w.Button1, w.button2, w.RzEdit3};
    for (QWidget* previous : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), previous)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
    }
    // What was typed stays in its cell.
    EXPECT_EQ(w.sg_report->Cells(Tfrm_newreport::kValueColumn, w.sg_report->Row()), QStringLiteral("12"));
}

// A focused 关闭 closes the window on Enter, Return and Space alike.
TEST_F(EntryWindowTest, TheFocusedCloseButtonAnswersTheKeys)
{
    for (const vrn::test::KeyCase& k : vrn::test::kButtonKeys) {
        SCOPED_TRACE(k.what);
        // Each key gets a new window. open() resets window_, which frees the previous one.
        Tfrm_newreport& w = openShown(StatementKind::Income);
        w.button2->setFocus();
        ASSERT_TRUE(vrn::test::Eventually([&] { return QApplication::focusWidget() == w.button2; }));
        vrn::test::PressOnFocus(k);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(EntryWindowTest, WidthSpringsBackTo800)
{
    Tfrm_newreport& w = openShown(StatementKind::BalanceSheet);
    for (int width : {600, 1000}) {
        // One narrower and one wider request. The height of 520 is kept, and only the width
        // springs back.
        w.resize(width, 520);
        // The refused width may come back from the window system before the kept one.
        vrn::test::Eventually([&] { return w.size() == QSize(800, 520); });
        EXPECT_EQ(w.width(), 800);
        EXPECT_EQ(w.height(), 520);
    }
}

// On a screen narrower than the window (1024 x 768 at scale 1.5 leaves 683 pixels) it is as
// wide as the screen, with every edit and button in view and none over its neighbour; on the
// others it keeps its 800 pixels. With and without a window manager.
TEST_F(EntryWindowTest, ItFitsSmallAndScaledScreensWithEveryControlInView)
{
    // Outside the screen run, the test is handed by its full name to PassesOnSmallScreens and only
    // its verdict is checked.
    if (!vrn::test::InScreenRun()) {
        EXPECT_TRUE(vrn::test::PassesOnSmallScreens(
            "EntryWindowTest.ItFitsSmallAndScaledScreensWithEveryControlInView"));
        return;
    }
    vrn::test::WithAndWithoutWindowManager([&] {
        Tfrm_newreport& w = openShown(StatementKind::Income);
        const QRect area = w.screen()->availableGeometry();
        // An available width of 1280, for example, keeps 800, while a narrower one sets the width.
        EXPECT_EQ(w.width(), std::min(800, area.width()));
        EXPECT_TRUE(vrn::test::EventuallyInsideTheScreen(w));
        const std::vector<QWidget*> strip = {w.RzLabel1, w.RzEdit1, w.RzLabel2, w.RzEdit2, w.RzLabel3,
            w.RzEdit3, w.RzBmpButton1, w.Button1, w.button2};
        // The strip controls are listed from left to right, and each right edge must lie before
        // the next left edge.
        for (size_t i = 0; i < strip.size(); ++i) {
            EXPECT_TRUE(vrn::test::InReach(*strip[i]));
            if (i > 0) {
                EXPECT_LT(strip[i - 1]->geometry().right(), strip[i]->geometry().left())
                    << strip[i - 1]->objectName().toStdString() << " and "
                    << strip[i]->objectName().toStdString();
            }
        }
        // The date edit is wide enough to show an eight-digit date in its own font.
        EXPECT_GE(w.RzEdit3->width(), w.RzEdit3->fontMetrics().horizontalAdvance(QStringLiteral("20210930")));
        // Freed inside the lambda, so each run of WithAndWithoutWindowManager opens its own
        // window.
        window_.reset();
    });
}

// Maximised by its button and restored by it again, the window gets back its place, with or
// without a window manager.
TEST_F(EntryWindowTest, RestoreButtonGivesTheNormalPlaceBack)
{
    vrn::test::WithAndWithoutWindowManager([&] {
        Tfrm_newreport& w = openShown(StatementKind::Income);
        // 800 x 457 is the normal size the window opens at.
        ASSERT_TRUE(vrn::test::Eventually([&] { return w.size() == QSize(800, 457); }))
            << ::testing::PrintToString(w.geometry());
        const QRect normal = w.geometry();
        // 48 pixels from the right end of the caption, where the skinned caption's maximise and
        // restore button is clicked.
        const QPoint button(w.width() - 48, 10);
        ASSERT_TRUE(vrn::test::ClickAt(w, button));
        EXPECT_TRUE(vrn::test::Eventually([&] { return w.isMaximized() && w.pos() == QPoint(0, 0); }))
            << ::testing::PrintToString(w.geometry());
        // Recomputed from the maximised width, because the button moved with the right edge.
        ASSERT_TRUE(vrn::test::ClickAt(w, QPoint(w.width() - 48, 10)));
        EXPECT_TRUE(vrn::test::Eventually([&] { return !w.isMaximized() && w.size() == normal.size(); }))
            << ::testing::PrintToString(w.geometry());
        EXPECT_EQ(w.size(), normal.size());
        EXPECT_FALSE(w.isMaximized());
        window_.reset();
    });
}

// --- drawing ---------------------------------------------------------------------------

QColor drawn(Tfrm_newreport& w, int col, int row)
{
    // One cell is painted through the handler into a 60 x 20 image, and pixel (1, 1) is read. The
    // black fill would show if the handler painted nothing there.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter is scoped, so painting has ended before the pixel is read.
        QPainter p(&image);
        w.sg_reportDrawCell(col, row, p, QRect(0, 0, 60, 20));
    }
    return image.pixelColor(1, 1);
}

TEST_F(EntryWindowTest, CellsAreDrawnByTheStatementRule)
{
    Tfrm_newreport& w = open(StatementKind::Income);
    // The mark column holds exactly "+" on row 7 and " + " on row 8.
    w.sg_report->SetCells(1, 7, q("+"));
    w.sg_report->SetCells(1, 8, q(" + "));
    // Cream for the fixed row and column, white for plain value cells, and the third colour for
    // rows marked "+".
    const QColor cream(0xFF, 0xFB, 0xF0), white(0xFF, 0xFF, 0xFF), marked(0xFF, 0xCE, 0x9D);
    const struct {
        const char* skin;
        QColor selection;
    } skins[]
        = {{"1", QColor(0x87, 0xC9, 0xF4)}, {"2", QColor(0x64, 0x97, 0xCF)}, {"3", QColor(0xC0, 0xDC, 0xC0)}};
    // Nothing is selected until the user moves.
    OptionSkin = "1";
    // Before any selection, row 3's value cell is white.
    EXPECT_EQ(drawn(w, 2, 3), white);
    bool canSelect = false;
    // The select handler allows the move and records row 5 as SelRowReport.
    w.sg_reportSelectCell(2, 5, canSelect);
    EXPECT_TRUE(canSelect);
    EXPECT_EQ(w.SelRowReport, 5);
    for (const auto& s : skins) {
        SCOPED_TRACE(s.skin);
        OptionSkin = s.skin; // read at every paint
        // Only the value cell of the selected row takes the skin's selection colour. The fixed
        // column stays cream on the same row.
        EXPECT_EQ(drawn(w, 2, 5), s.selection);
        EXPECT_EQ(drawn(w, 0, 5), cream);
        EXPECT_EQ(drawn(w, 2, 0), cream);
        EXPECT_EQ(drawn(w, 0, 3), cream);
        EXPECT_EQ(drawn(w, 2, 7), marked);
        EXPECT_EQ(drawn(w, 2, 8), white); // only exactly "+"
        EXPECT_EQ(drawn(w, 2, 3), white);
    }
    // A move past the end remembers the last row.
    w.sg_reportSelectCell(2, 500, canSelect);
    // 47 is the last income row, since the grid has 48 rows counting the heading.
    EXPECT_EQ(w.SelRowReport, 47);
}

TEST_F(EntryWindowTest, TheGridPaintsOnlyThroughItsHandler)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    OptionSkin = "1";
    w.sg_report->SetCells(1, 4, q("+"));
    // grab() paints the viewport through the grid's own paint, so these colours prove the handler
    // drew every cell checked.
    const QImage shot = w.sg_report->viewport()->grab().toImage();
    const auto at = [&](int col, int row) {
        const QRect r = w.sg_report->CellRect(col, row);
        // Two pixels inside the cell, away from the grid lines.
        return shot.pixelColor(r.left() + 2, r.top() + 2);
    };
    EXPECT_EQ(at(0, 0), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(at(2, 0), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(at(0, 3), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(at(2, 3), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(at(2, 4), QColor(0xFF, 0xCE, 0x9D));
}

// --- checks ----------------------------------------------------------------------------

TEST_F(EntryWindowTest, EachCheckShowsItsMessageAndReturnsTheFocus)
{
    // Edit indexes the edits array below, which holds the edit expected to get the focus back.
    enum Edit { Code, Name, Date };
    const struct {
        const char* code;
        const char* name;
        const char* date;
        const char* message;
        Edit focus;
    } cases[] = {
        {"", "", "", "股票代码不能为空！", Code}, // the first failing check alone
        {" \t ", "甲公司", "20210930", "股票代码不能为空！", Code},
        {"600001", "", "20210930", "股票名称不能为空！", Name},
        {"600001", "   ", "", "股票名称不能为空！", Name},
        {"600001", "甲公司", "", "财报日期不能为空！", Date},
        {"600001", "甲公司", " \t ", "财报日期不能为空！", Date},
        {"600001", "甲公司", "2021093", "财报日期格式不对！", Date},
        {"600001", "甲公司", "202109300", "财报日期格式不对！", Date},
        {"600001", "甲公司", "2021 0930", "财报日期格式不对！", Date}, // a blank inside counts
        {"600001", "甲公司", "2021年930", "财报日期格式不对！", Date}, // 8 characters, 9 bytes
    };
    // Checks run in order: code, name, date present, then the date's length of exactly 8 bytes of
    // the 8-bit text after trimming. Blank-only counts as empty.
    Tfrm_newreport& w = openShown(StatementKind::Income);
    // A value is present, so no refusal comes from an empty grid.
    setValue(1, "5");
    QLineEdit* const edits[] = {w.RzEdit1, w.RzEdit2, w.RzEdit3};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "|" + c.name + "|" + c.date);
        fill(c.code, c.name, c.date);
        // A recorder for each case, so each case counts only its own box.
        MessageBoxRecorder boxes;
        save();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, q(c.message));
        EXPECT_EQ(boxes.boxes[0].caption, q("请注意"));
        EXPECT_EQ(boxes.boxes[0].flags, kNotice);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), edits[c.focus]);
        // Nothing was opened or written, and the input stays.
        EXPECT_EQ(frm_main->Db, nullptr);
        EXPECT_EQ(window_->Db, nullptr);
        // Row 0 of the value column receives the date only on a successful save, as the next test
        // shows.
        EXPECT_EQ(w.sg_report->Cells(2, 0), QString());
        EXPECT_EQ(w.RzEdit3->text(), q(c.date));
        EXPECT_EQ(w.sg_report->Cells(2, 1), q("5"));
    }
    // None of the ten refused saves stored a row.
    EXPECT_EQ(rowCount(StatementKind::Income), 0);
}

TEST_F(EntryWindowTest, AValidSaveStoresTheRowWithTheReportTypeOfItsMonth)
{
    // The period comes from bytes 5 and 6 of the date's 8-bit text. 03, 06, 09 and 12 give 一季报,
    // 半年报, 三季报 and 年报, and any other pair is stored as itself, for example 10.
    const struct {
        const char* typed;
        const char* date;
        const char* period;
    } cases[] = {
        {"20210331", "20210331", "一季报"}, {"20210630", "20210630", "半年报"},
        {"20210930", "20210930", "三季报"}, {"20211231", "20211231", "年报"}, {"20211031", "20211031", "10"},
        {"  20200229\t", "20200229", "02"}, // blanks around are trimmed
        {"2021年93", "2021年93", "年"}, // 8 bytes of the 8-bit text, though 7 characters
        {"abcdefgh", "abcdefgh", "ef"}, // nothing but the length is checked
    };
    Tfrm_newreport& w = open(StatementKind::Income);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Code and name carry blanks, which are trimmed before storing, so the lookups by "600001"
        // and the stored name 甲公司 match.
        fill(" 600001 ", " 甲公司 ", c.typed);
        setValue(1, "5");
        MessageBoxRecorder boxes;
        save();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, q("利润表保存成功！"));
        EXPECT_EQ(boxes.boxes[0].caption, q("请注意"));
        EXPECT_EQ(boxes.boxes[0].flags, kNotice);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        // The trimmed date is copied into row 0 of the value column.
        EXPECT_EQ(w.sg_report->Cells(2, 0), q(c.date));
        EXPECT_EQ(frm_main->Db, nullptr);
        EXPECT_EQ(window_->Db, nullptr);
        EXPECT_EQ(stored(StatementKind::Income, "600001", c.date, "会计期"), (Stored{"text", c.period}));
        EXPECT_EQ(stored(StatementKind::Income, "600001", c.date, "股票名称"), (Stored{"text", "甲公司"}));
        // A new row's group is stored as empty text.
        EXPECT_EQ(stored(StatementKind::Income, "600001", c.date, "分组"), (Stored{"text", ""}));
        EXPECT_EQ(stored(StatementKind::Income, "600001", c.date, column(StatementKind::Income, 1)),
            (Stored{"integer", "5"}));
        // The window stays as typed.
        EXPECT_EQ(w.RzEdit1->text(), q(" 600001 "));
        EXPECT_EQ(w.sg_report->Cells(2, 1), q("5"));
    }
    // Each case used a different date, so there is one row for each case: eight.
    EXPECT_EQ(rowCount(StatementKind::Income), static_cast<int>(std::size(cases)));
}

// Bytes 5 and 6 are counted from 1 in the 8-bit text, where 年 takes two bytes. The four-byte
// "2021" gives an empty type.
TEST(ReportTypeOfDate, TakesTheMonthBytesOfTheEightBitText)
{
    EXPECT_EQ(ReportTypeOfDate("20210930"), "三季报");
    EXPECT_EQ(ReportTypeOfDate("20年0930"), "三季报"); // bytes 5 and 6 come after the double-byte 年
    EXPECT_EQ(ReportTypeOfDate("2021年93"), "年");
    EXPECT_EQ(ReportTypeOfDate("20210年3"), "0年"); // a cut character is kept whole
    EXPECT_EQ(ReportTypeOfDate("2021"), "");
}

TEST_F(EntryWindowTest, SuccessMessagesNameTheStatement)
{
    for (StatementKind kind : vrn::statements::kAllKinds) {
        SCOPED_TRACE(nameOf(kind));
        open(kind);
        // No values are set, so a statement with every cell empty is still stored as one row.
        fill("600001", "甲", "20210930");
        MessageBoxRecorder boxes;
        save();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, q(nameOf(kind)) + q("保存成功！"));
        EXPECT_EQ(rowCount(kind), 1);
    }
}

// --- values ----------------------------------------------------------------------------

TEST_F(EntryWindowTest, ValuesAreStoredAsNumbersOrNull)
{
    const struct {
        const char* cell;
        Stored value;
    } cases[] = {
        {" 12.5 ", {"real", "12.5"}},
        {"-3", {"integer", "-3"}},
        {"1e3", {"real", "1000.0"}},
        {"7", {"integer", "7"}},
        {"-", {"null", ""}},
        {"NuLl", {"null", ""}},
        {"   ", {"null", ""}},
        {"", {"null", ""}},
    };
    Tfrm_newreport& w = open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    // Case i goes to grid row i + 1.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        setValue(i + 1, cases[i].cell);
    MessageBoxRecorder boxes;
    save();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, q("利润表保存成功！"));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, i + 1)),
            cases[i].value)
            << cases[i].cell;
    // Every cell left empty is NULL.
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 47)),
        (Stored{"null", ""}));
    // The grid keeps the cell as typed, untrimmed.
    EXPECT_EQ(w.sg_report->Cells(2, 1), q(" 12.5 "));
}

TEST_F(EntryWindowTest, AValueStillInTheEditorIsSaved)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    fill("600001", "甲", "20210930");
    TStringGrid& g = *w.sg_report;
    // Making the cell current and focusing the grid opens its editor on row 3.
    ASSERT_TRUE(g.SetCurrentCell(2, 3));
    g.setFocus();
    ASSERT_TRUE(g.EditorMode());
    QTest::keyClicks(g.InplaceEditor(), QStringLiteral("42"));
    // The typed 42 is so far only in the editor, not yet in the cell.
    ASSERT_EQ(g.Cells(2, 3), QString());
    MessageBoxRecorder boxes;
    w.Button1->click(); // as the mnemonic does: the editor keeps the focus
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, q("利润表保存成功！"));
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 3)),
        (Stored{"integer", "42"}));
    // The save records the editor's row as SelRowReport.
    EXPECT_EQ(w.SelRowReport, 3);
}

TEST_F(EntryWindowTest, HeadingRowsOfTheCashflowAreNotStored)
{
    open(StatementKind::Cashflow);
    fill("600001", "甲", "20210930");
    for (int row : {1, 28, 42})
        setValue(row, "not a number"); // never read, so never refused
    // One value after each heading. ValueColumns leaves out the three headings, so row r maps to
    // index r − 1 − (headings up to r): row 29 gives 29 − 1 − 2 = 26.
    setValue(2, "11");
    setValue(29, "12");
    setValue(43, "13");
    MessageBoxRecorder boxes;
    save();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, q("现金流量表保存成功！"));
    const auto rows = folder_.Dump(StatementKind::Cashflow);
    ASSERT_EQ(rows.size(), 1u);
    int values = 0;
    // Fields from index 5 on are values, and NULL dumps as "<NULL>".
    for (std::size_t c = 5; c < rows[0].size(); ++c)
        values += rows[0][c] != "<NULL>";
    EXPECT_EQ(values, 3);
    const auto cols = vrn::statements::ValueColumns(StatementKind::Cashflow);
    EXPECT_EQ(stored(StatementKind::Cashflow, "600001", "20210930", std::string(cols[0])),
        (Stored{"integer", "11"}));
    EXPECT_EQ(stored(StatementKind::Cashflow, "600001", "20210930", std::string(cols[26])),
        (Stored{"integer", "12"}));
    EXPECT_EQ(stored(StatementKind::Cashflow, "600001", "20210930", std::string(cols[39])),
        (Stored{"integer", "13"}));
}

TEST_F(EntryWindowTest, BalanceSheetRowsStoreTheColumnOfTheirLabel)
{
    open(StatementKind::BalanceSheet);
    fill("600001", "甲", "20211231");
    setValue(36, "1");
    setValue(37, "2");
    setValue(79, "3");
    MessageBoxRecorder boxes;
    save();
    EXPECT_EQ(
        stored(StatementKind::BalanceSheet, "600001", "20211231", "投资性房地产"), (Stored{"integer", "1"}));
    EXPECT_EQ(
        stored(StatementKind::BalanceSheet, "600001", "20211231", "固定资产"), (Stored{"integer", "2"}));
    EXPECT_EQ(
        stored(StatementKind::BalanceSheet, "600001", "20211231", "预提费用"), (Stored{"integer", "3"}));
    // The key fields: the date's month 12 gives 年报, and the group is empty.
    EXPECT_EQ(keys(StatementKind::BalanceSheet),
        (std::vector<std::string>{"600001", "甲", "20211231", "年报", ""}));
}

// --- overwriting -----------------------------------------------------------------------

TEST_F(EntryWindowTest, SavingTheSameDateTwiceAsksAndYesReplaces)
{
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "1");
    setValue(2, "2");
    {
        // The first save finds no row, so no question is asked. Its recorder is scoped so that it
        // is gone before the second save.
        MessageBoxRecorder first;
        save();
        ASSERT_EQ(first.boxes.size(), 1u);
    }
    setValue(1, "10");
    // An emptied cell is stored as NULL in the replacement, so the old 2 does not survive.
    setValue(2, "");
    MessageBoxRecorder boxes(IDYES);
    save();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, q("该日期的财报数据已存在，是否覆盖？"));
    EXPECT_EQ(boxes.boxes[0].caption, q("请确认"));
    // No is the default button, and the box is system-modal.
    EXPECT_EQ(boxes.boxes[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes[1].text, q("利润表保存成功！"));
    // Still one row: the save replaced the row and did not add one.
    EXPECT_EQ(rowCount(StatementKind::Income), 1);
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 1)),
        (Stored{"integer", "10"}));
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 2)),
        (Stored{"null", ""}));
    EXPECT_EQ(frm_main->Db, nullptr);
    EXPECT_EQ(window_->Db, nullptr);
}

TEST_F(EntryWindowTest, YesReplacesARowStoredByOthersAndKeepsOtherRows)
{
    // Three rows, of which only the one with the same code and date is replaced.
    storeIncome("600001", "20210930", 99);
    storeIncome("600001", "20210630", 98);
    storeIncome("600002", "20210930", 97);
    open(StatementKind::Income);
    fill("600001", "新名", "20210930");
    setValue(1, "5");
    MessageBoxRecorder boxes(IDYES);
    save();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, q("利润表保存成功！"));
    EXPECT_EQ(rowCount(StatementKind::Income), 3);
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 1)),
        (Stored{"integer", "5"}));
    // The replaced row's group becomes empty, not the old 分组3.
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", "分组"), (Stored{"text", ""}));
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210630", column(StatementKind::Income, 1)),
        (Stored{"integer", "98"}));
    EXPECT_EQ(stored(StatementKind::Income, "600002", "20210930", column(StatementKind::Income, 1)),
        (Stored{"integer", "97"}));
}

// A row stored by other programs with blanks around its date is the row of that date: the
// save asks before it replaces it, and No keeps it.
TEST_F(EntryWindowTest, ARowWhoseStoredDateHasBlanksIsAskedAboutAndReplaced)
{
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "5");
    for (const char* storedDate : {"20210930 ", " 20210930", "\t20210930\r\n"}) {
        SCOPED_TRACE(storedDate);
        // The table is emptied on each pass, since the previous pass left its replacement row.
        folder_.Exec("DELETE FROM income");
        storeIncome("600001", storedDate, 99);
        storeIncome("600001", "20210630", 98);
        const Snapshot before = snapshot();
        {
            // Answering No must leave every table exactly as it was in the snapshot.
            MessageBoxRecorder boxes(IDNO);
            save();
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, q(kOverwriteQuestion));
            EXPECT_EQ(snapshot(), before);
        }
        MessageBoxRecorder boxes(IDYES);
        save();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].text, q(kOverwriteQuestion));
        EXPECT_EQ(boxes.boxes[1].text, q("利润表保存成功！"));
        // Two rows remain: the blank-dated row was replaced, not kept beside the new one.
        EXPECT_EQ(rowCount(StatementKind::Income), 2);
        EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 1)),
            (Stored{"integer", "5"}));
        EXPECT_EQ(stored(StatementKind::Income, "600001", "20210630", column(StatementKind::Income, 1)),
            (Stored{"integer", "98"}));
    }
}

TEST_F(EntryWindowTest, NoStoresNothingAndTheNextSaveOpensAgain)
{
    storeIncome("600001", "20210930", 99);
    const Snapshot before = snapshot();
    Tfrm_newreport& w = open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "5");
    // Cancel is taken the same way as No.
    for (int answer : {IDNO, IDCANCEL}) {
        MessageBoxRecorder boxes(answer);
        save();
        ASSERT_EQ(boxes.boxes.size(), 1u); // the question, nothing after it
        EXPECT_EQ(boxes.boxes[0].text, q(kOverwriteQuestion));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(frm_main->Db, nullptr);
        EXPECT_EQ(window_->Db, nullptr);
    }
    // The file is not left locked or open: the next save and a load work normally.
    w.RzEdit3->setText(QStringLiteral("20211231"));
    MessageBoxRecorder boxes;
    save();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, q("利润表保存成功！"));
    EXPECT_EQ(rowCount(StatementKind::Income), 2);
    // before[1] is the dump of the second kind in kAllKinds. The first income row now equals that
    // stored row, so No and Cancel left it untouched.
    EXPECT_EQ(folder_.Dump(StatementKind::Income)[0], before[1][0]);
}

// --- failures --------------------------------------------------------------------------

// A failure reaches the default handler as one error box, stores nothing, keeps every row as
// it was and leaves the window as typed.
class EntryFailureTest : public EntryWindowTest {
protected:
    // Answers Yes to any question, then expects the last box to be the error. expectedBoxes counts
    // the overwrite question as well when a stored row exists. A snapshot is only taken when the
    // file exists.
    void expectFailure(const QString& textPart, int expectedBoxes = 1)
    {
        const bool hasFile = std::filesystem::exists(folder_.DatabasePath());
        const Snapshot before = hasFile ? snapshot() : Snapshot();
        MessageBoxRecorder boxes(IDYES);
        save();
        ASSERT_EQ(static_cast<int>(boxes.boxes.size()), expectedBoxes);
        const auto& error = boxes.boxes.back();
        // MB_ICONMASK keeps only the icon bits of the flags.
        EXPECT_EQ(error.flags & MB_ICONMASK, MB_ICONERROR);
        EXPECT_TRUE(error.text.contains(textPart)) << error.text.toStdString();
        for (const auto& b : boxes.boxes)
            EXPECT_FALSE(b.text.contains(q("保存成功")));
        if (hasFile) {
            EXPECT_EQ(snapshot(), before);
        }
        EXPECT_EQ(frm_main->Db, nullptr);
        EXPECT_EQ(window_->Db, nullptr);
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_EQ(window_->RzEdit1->text(), q("600001"));
    }
};

TEST_F(EntryFailureTest, ABadCellStoresNothingAndLosesNothing)
{
    // Texts that the save does not take as numbers: a thousands separator, a unit, an inner blank
    // and hexadecimal.
    const char* const cells[] = {"1,234", "12元", "1 2", "0x10"};
    // The first pass has no stored row, so there is one box. The second runs over one, so the
    // question comes before the error.
    for (bool existing : {false, true}) {
        if (existing)
            storeIncome("600001", "20210930", 99);
        for (const char* bad : cells) {
            SCOPED_TRACE(std::string(bad) + (existing ? " over a stored row" : ""));
            Tfrm_newreport& w = open(StatementKind::Income);
            fill("600001", "甲", "20210930");
            setValue(1, "5");
            setValue(30, bad);
            // The error text names the bad cell's text.
            expectFailure(q(bad), existing ? 2 : 1);
            EXPECT_EQ(w.sg_report->Cells(2, 30), q(bad));
        }
    }
    // Only the row from storeIncome remains, still holding 99.
    EXPECT_EQ(rowCount(StatementKind::Income), 1);
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 1)),
        (Stored{"integer", "99"}));
}

TEST_F(EntryFailureTest, AnInsertRefusedByTheDatabaseKeepsTheStoredRow)
{
    storeIncome("600001", "20210930", 99);
    // Every insert into income aborts with "refused". The old row must still be there afterwards,
    // so the delete is never left standing without its insert.
    folder_.Exec("CREATE TRIGGER refuse BEFORE INSERT ON income BEGIN SELECT RAISE(ABORT, 'refused'); END");
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "5");
    // Two boxes: the question, answered Yes, then the error.
    expectFailure(QStringLiteral("refused"), 2);
    // The program goes on: without the trigger the same save succeeds.
    folder_.Exec("DROP TRIGGER refuse");
    MessageBoxRecorder boxes(IDYES);
    save();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, q("利润表保存成功！"));
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20210930", column(StatementKind::Income, 1)),
        (Stored{"integer", "5"}));
}

TEST_F(EntryFailureTest, ALockedDatabaseFailsClearlyAfterTheBusyWait)
{
    storeIncome("600001", "20210930", 99);
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "5");
    {
        // A second connection's open transaction holds the file until Rollback.
        TSQLiteDatabase other(folder_.DatabasePath());
        other.BeginTransaction();
        // One box only: the failure comes before the overwrite question could be asked.
        expectFailure(QStringLiteral("locked"));
        other.Rollback();
    }
    // Once the lock is gone, the same save asks and then succeeds.
    MessageBoxRecorder boxes(IDYES);
    save();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, q("利润表保存成功！"));
}

TEST_F(EntryFailureTest, AMissingDatabaseFileIsNotCreated)
{
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    // Removed after the window opened, so the save finds no file.
    std::filesystem::remove(folder_.DatabasePath());
    // Any non-empty error text passes, and the save must not create the file.
    expectFailure(QString());
    EXPECT_FALSE(std::filesystem::exists(folder_.DatabasePath()));
}

TEST_F(EntryFailureTest, AReadOnlyDatabaseFileKeepsItsRows)
{
    storeIncome("600001", "20210930", 99);
    if (!vrn::test::MakeFileReadOnly(folder_.DatabasePath()))
        GTEST_SKIP() << "no file can be made read-only here";
    open(StatementKind::Income);
    fill("600001", "甲", "20210930");
    setValue(1, "5");
    expectFailure(QStringLiteral("readonly"), 2); // the overwrite question, answered Yes, then the failure
    // The file is made writable again after the checks.
    vrn::test::MakeFileWritable(folder_.DatabasePath());
}

// --- clear and close -------------------------------------------------------------------

TEST_F(EntryWindowTest, ClearEmptiesDateAndValuesForTheNextDateOfTheCompany)
{
    Tfrm_newreport& w = openShown(StatementKind::Income);
    fill("600001", "甲公司", "20210930");
    setValue(1, "5");
    // Values in both the first and the last item rows.
    setValue(47, "6");
    {
        MessageBoxRecorder boxes;
        save();
    }
    // The editor holds a stale text that must not come back.
    ASSERT_TRUE(w.sg_report->SetCurrentCell(2, 1));
    // 清空 is clicked after moving to row 1, whose editor still holds the saved 5.
    QTest::mouseClick(w.RzBmpButton1, Qt::LeftButton);
    EXPECT_EQ(w.RzEdit3->text(), QString());
    // Every value cell is empty, including row 0, which held the saved date.
    for (int r = 0; r < w.sg_report->RowCount(); ++r)
        EXPECT_EQ(w.sg_report->Cells(2, r), QString()) << r;
    EXPECT_EQ(w.RzEdit1->text(), q("600001"));
    EXPECT_EQ(w.RzEdit2->text(), q("甲公司"));
    // The labels in column 0 are kept.
    EXPECT_EQ(w.sg_report->Cells(0, 1).toStdString(), column(StatementKind::Income, 1));

    w.RzEdit3->setText(QStringLiteral("20211231"));
    setValue(2, "8");
    MessageBoxRecorder boxes;
    save();
    ASSERT_EQ(boxes.boxes.size(), 1u); // a new date: no question
    EXPECT_EQ(w.sg_report->Cells(2, 0), QStringLiteral("20211231"));
    EXPECT_EQ(rowCount(StatementKind::Income), 2);
    // Row 1 is NULL in the new row: the cleared 5 did not come back from the editor.
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20211231", column(StatementKind::Income, 1)),
        (Stored{"null", ""}));
    EXPECT_EQ(stored(StatementKind::Income, "600001", "20211231", column(StatementKind::Income, 2)),
        (Stored{"integer", "8"}));
}

// The show routine runs its own loop; a timer drives the window from inside it.
TEST_F(EntryWindowTest, TheShowRoutineRunsModallyUntilClosedAndFreesTheWindow)
{
    enum Close { Button, Caption };
    for (Close how : {Button, Caption}) {
        SCOPED_TRACE(how == Button ? "close button" : "caption close");
        QPointer<Tfrm_newreport> seen;
        bool modal = false;
        MessageBoxRecorder boxes(IDYES);
        // A zero timer fires once the routine's loop processes events, so it drives the window
        // from inside that loop.
        QTimer::singleShot(0, [&] {
            // The visible entry window is found among the top-level widgets.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Tfrm_newreport*>(top); f && f->isVisible())
                    seen = f;
            if (!seen)
                return;
            // The window must be application-modal and also the active modal widget.
            modal
                = seen->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == seen;
            seen->RzEdit1->setText(QStringLiteral("600001"));
            typeInto(seen->RzEdit2, q("甲公司"));
            // The date carries blanks and month 10, so its period is stored as "10".
            seen->RzEdit3->setText(QStringLiteral(" 20211031 "));
            seen->sg_report->SetCells(2, 1, QStringLiteral("3"));
            QTest::mouseClick(seen->Button1, Qt::LeftButton);
            if (how == Button)
                QTest::mouseClick(seen->button2, Qt::LeftButton);
            else
                seen->SysCommand(SC_CLOSE);
        });
        // Never hang on a failure above: whatever is left open closes.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Tfrm_newreport*>(top))
                    f->close();
        });
        // After 30 seconds, anything left open is closed.
        safety.start(30000);
        ShowNewReportWindow(q("利润表"));
        safety.stop();
        // The QPointer is null once the routine has freed the window.
        EXPECT_TRUE(seen.isNull()); // freed
        EXPECT_TRUE(modal);
        // The caption pass runs second, over the row the button pass stored. Its save therefore
        // asks the overwrite question first, answered Yes, before the success box.
        ASSERT_EQ(boxes.boxes.size(), how == Button ? 1u : 2u);
        if (how == Caption) {
            EXPECT_EQ(boxes.boxes[0].text, q(kOverwriteQuestion));
        }
        EXPECT_EQ(boxes.boxes.back().text, q("利润表保存成功！"));
        EXPECT_EQ(stored(StatementKind::Income, "600001", "20211031", "会计期"), (Stored{"text", "10"}));
    }
}

} // namespace
