/*
 * Drives the main window's toolbar end to end under gtest: each test clicks a button or picks a
 * menu item, then checks the recorded seam calls, the company list, the grid marks, the chart, the
 * stored skin or the pixels drawn. ToolbarTest installs recording lambdas through
 * SetToolbarCallsForTesting in SetUp, so every outside window or library call becomes a Call in
 * calls_ and returns a canned answer from guideList_ or skinAnswer_. The hooks onGuide_ and
 * onImport_ run inside a call, which lets a test check the window's state while that call is still
 * in progress. The window is built lazily by window(), so rows added before its first use are in
 * its first list, while rows added later show only after a reload. The GBK-folder fixture swaps
 * the import seam for one that runs the real export, then follows a save and the exit through the
 * files of that folder.
 */
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/resources.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "support/charted_grids.h"
#include "support/eventually.h"
#include "support/file_bytes.h"
#include "support/library_dialogs.h"
#include "support/main_window_fixture.h"
#include "support/pixels.h"
#include "support/program_folder.h"
#include "support/screen_pixels.h"
#include "support/temp_dir.h"
#include "support/text.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/outside_libraries.h"
#include "workbench/main_window/toolbar_calls.h"
#include "workbench/settings/settings.h"

using vrn::statements::StatementKind;
using vrn::test::q;
using vrn::workbench::ToolbarCalls;

namespace {

// The vrn_importdata export behind a function pointer, as bound at load time.
std::string exportName(void (*importExport)(const char*))
{
    // Matched by address; any other pointer yields one of the two fallback texts below, so a wrong
    // export shows up by name in the recorded calls.
    const std::pair<void (*)(const char*), const char*> exports[] = {
        {&import_how, "import_how"},
        {&import_balancesheet_163, "import_balancesheet_163"},
        {&import_income_163, "import_income_163"},
        {&import_cashflow_163, "import_cashflow_163"},
        {&import_balancesheet_sina, "import_balancesheet_sina"},
        {&import_income_sina, "import_income_sina"},
        {&import_cashflow_sina, "import_cashflow_sina"},
    };
    for (const auto& [function, name] : exports)
        if (function == importExport)
            return name;
    return importExport ? "an unknown function" : "a null function";
}

// One call seen through the toolbar's seams: what was called and with which texts.
struct Call {
    // what is the seam or export name; args holds its text arguments in order, as std::string so
    // that EXPECT_EQ compares contents rather than pointers.
    std::string what;
    std::vector<std::string> args;
    // Defaulted equality lets whole vectors of calls be compared with a single EXPECT_EQ.
    bool operator==(const Call&) const = default;
};

// Lets gtest print a failing call, e.g. show_guide("/dir" ), each argument quoted and followed by
// a space.
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    os << c.what << "(";
    for (const auto& a : c.args)
        os << "\"" << a << "\" ";
    return os << ")";
}

// A shown main window over a program folder, with every outside call recorded instead of
// made.
class ToolbarTest : public vrn::test::MainWindowFixture {
protected:
    explicit ToolbarTest(const std::string& folderName = {})
        : MainWindowFixture(folderName)
    {
    }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Saved here because several tests set OptionSkin, and TearDown puts it back.
        savedSkin_ = OptionSkin;

        ToolbarCalls calls;
        // Each lambda appends its call before doing anything else, so calls_ keeps the order in
        // which the window used the seams.
        calls.showGuide = [this](const char* dir) -> const char* {
            calls_.push_back({"show_guide", {dir}});
            // The hook runs while the window is still inside the call, which is how tests check
            // that nothing has changed yet.
            if (onGuide_)
                onGuide_();
            // An empty optional gives the window a null list, the std::nullopt case of the guide
            // test; otherwise the pointer stays valid until guideList_ is reassigned.
            return guideList_ ? guideList_->c_str() : nullptr;
        };
        calls.importData = [this](void (*importExport)(const char*), const char* dir) {
            // The export is recorded by its name, so expected calls are plain strings with the
            // folder as the only argument.
            calls_.push_back({exportName(importExport), {dir}});
            if (onImport_)
                onImport_();
        };
        calls.showModel = [this](const char* dir, const char* skin, const char* code) -> const char* {
            calls_.push_back({"show_model", {dir, skin, code}});
            // Always returns an empty text; the tests check only what was passed.
            return "";
        };
        calls.showNewReport = [this](const QString& name) {
            calls_.push_back({"ShowNewReportWindow", {name.toStdString()}});
        };
        calls.showCompare = [this](const std::string& dir, const std::string& skin) {
            calls_.push_back({"ShowCompareWindow", {dir, skin}});
        };
        calls.showSkin = [this](const QString& current) {
            calls_.push_back({"ShowSkinWindow", {current.toStdString()}});
            // Whatever the test put in skinAnswer_ comes back as the user's choice.
            return skinAnswer_;
        };
        calls.showAbout = [this] { calls_.push_back({"ShowAboutDialog", {}}); };
        vrn::workbench::SetToolbarCallsForTesting(std::move(calls));
    }
    void TearDown() override
    {
        // The window is destroyed before the seams are replaced with an empty ToolbarCalls, so it
        // never outlives the lambdas that capture this fixture.
        w_.reset();
        vrn::workbench::SetToolbarCallsForTesting({});
        OptionSkin = savedSkin_;
        MainWindowFixture::TearDown();
    }

    void addCompany(const std::string& code, const std::string& name)
    {
        std::map<std::string, vrn::platform::SqlValue> values;
        // Only the second value column of the income statement gets a value, 1, dated 20231231;
        // that is enough for the code to appear in the company list.
        values[std::string(vrn::statements::ValueColumns(StatementKind::Income)[1])] = std::int64_t{1};
        folder_.InsertRow(StatementKind::Income, code, name, "20231231", "年报", "", values);
    }

    Tfrm_main& window()
    {
        // Built on first use, so a test can fill the database before the window first loads its
        // list; later calls return the same window.
        if (!w_) {
            w_ = std::make_unique<Tfrm_main>();
            EXPECT_TRUE(vrn::test::ShowSettled(*w_));
            EXPECT_EQ(terminated_, 0);
        }
        return *w_;
    }

    QToolButton* button(const char* name)
    {
        auto* b = window().ToolBar1->findChild<QToolButton*>(QString::fromLatin1(name));
        // A missing button fails the expectation with its name attached.
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    bool listed(const std::string& code)
    {
        // Column 1 of the company grid holds the code; every row is scanned, row 0 included, and
        // the comparison is exact, so a code padded with spaces does not match.
        const auto& grid = *window().sg_stock;
        for (int r = 0; r < grid.RowCount(); ++r)
            if (grid.Cells(1, r) == QString::fromStdString(code))
                return true;
        return false;
    }

    // Clicks a menu button and, once its menu is up, notes the menu window's geometry and
    // presses the keys. A menu the keys leave open is closed with Esc so that a failing test
    // cannot hang.
    QRect clickMenu(const char* name, const std::vector<Qt::Key>& keys)
    {
        Tfrm_main& w = window();
        QRect geometry;
        // A zero-delay timer fires only once an event loop runs; the test relies on click() below
        // opening the menu and staying inside it, so this runs with the menu up and fills geometry
        // before click() returns.
        QTimer::singleShot(0, &w, [&] {
            QWidget* popup = nullptr;
            // The menu is a top-most window owned by the main window.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &w && top->isVisible() && top->parentWidget() == &w)
                    popup = top;
            EXPECT_NE(popup, nullptr) << "no menu window";
            if (popup)
                geometry = popup->geometry();
            // Keys go to the company grid; with the menu up they move its highlight and choose.
            for (Qt::Key key : keys)
                QTest::keyClick(w.sg_stock, key);
        });
        // The rescue timer lives on the stack: if the menu closes within five seconds, click()
        // returns and the timer is destroyed unfired; otherwise it records a failure and sends
        // Esc.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the menu was left open";
            QTest::keyClick(w.sg_stock, Qt::Key_Escape);
        });
        rescue.start(5000);
        button(name)->click();
        return geometry;
    }

    // The keys that choose item `index` of a fresh menu.
    static std::vector<Qt::Key> choose(int index)
    {
        // A fresh menu has no highlighted item, so the first Down reaches item 0: choose(2) is
        // Down, Down, Down, Return. Separators count as items, as the import test's dashes show.
        std::vector<Qt::Key> keys(static_cast<size_t>(index + 1), Qt::Key_Down);
        keys.push_back(Qt::Key_Return);
        return keys;
    }

    // Rows from row 1 on whose mark column is not empty, as "grid:label=mark".
    std::vector<std::string> marks()
    {
        std::vector<std::string> out;
        const std::pair<const char*, vrn::platform::TStringGrid*> grids[]
            = {{"bs", window().sg_balancesheet}, {"inc", window().sg_income}, {"cf", window().sg_cashflow}};
        // Row 0 is skipped, so header marks such as the balance sheet's "*" never appear; column 0
        // is the label and column 1 the mark.
        for (const auto& [tag, grid] : grids)
            for (int r = 1; r < grid->RowCount(); ++r)
                if (!grid->Cells(1, r).isEmpty())
                    out.push_back(std::string(tag) + ":" + grid->Cells(0, r).toStdString() + "="
                        + grid->Cells(1, r).toStdString());
        return out;
    }

    std::unique_ptr<Tfrm_main> w_;
    std::vector<Call> calls_;
    std::optional<std::string> guideList_;
    std::function<void()> onGuide_;
    std::function<void()> onImport_;
    QString skinAnswer_;
    std::string savedSkin_;
};

TEST_F(ToolbarTest, ImportMenuCallsTheChosenExportAndAlwaysReloadsTheCompanies)
{
    addCompany("600001", "甲");
    window();
    // Each case names the export its keys should reach; the dashes and the three ways of leaving
    // without a choice reach none.
    const struct {
        std::vector<Qt::Key> keys;
        const char* called; // null: nothing
    } cases[] = {
        {choose(0), "import_how"}, {choose(1), nullptr}, // dashes
        {choose(2), "import_balancesheet_163"}, {choose(3), "import_income_163"},
        {choose(4), "import_cashflow_163"}, {choose(5), nullptr}, // dashes
        {choose(6), "import_balancesheet_sina"}, {choose(7), "import_income_sina"},
        {choose(8), "import_cashflow_sina"}, {{Qt::Key_Escape}, nullptr},
        {{Qt::Key_Down, Qt::Key_Escape}, nullptr}, {{Qt::Key_Return}, nullptr}, // no item highlighted
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        calls_.clear();
        // A company that reaches the database while the menu runs shows only after a reload.
        const std::string code = "7000" + std::to_string(10 + n++);
        onImport_ = [&] { EXPECT_FALSE(listed(code)); };
        addCompany(code, "新");
        const QRect menu = clickMenu("tb_input", c.keys);
        const QRect frame = window().frameGeometry();
        // The menu opens 10 px right of the frame's left edge and 56 + 50 px below its top; it is
        // 220 wide with nine rows of 30, the seven exports and two dashes.
        EXPECT_EQ(menu, QRect(frame.left() + 10, frame.top() + 56 + 50, 220, 9 * 30));
        std::vector<Call> expected;
        // Only a real item records a call, and it passes the program folder as its sole text.
        if (c.called)
            expected.push_back({c.called, {folder_.Path()}});
        EXPECT_EQ(calls_, expected);
        // The company added for this case shows whatever was pressed, Esc included.
        EXPECT_TRUE(listed(code));
    }
}

TEST_F(ToolbarTest, EntryMenuOpensTheChosenStatementAndReloadsTheCompanies)
{
    window();
    // Up on a fresh menu wraps to the last item, so Up, Return opens the cash-flow statement just
    // as choose(2) does.
    const struct {
        std::vector<Qt::Key> keys;
        const char* statement; // null: nothing
    } cases[] = {
        {choose(0), "资产负债表"},
        {choose(1), "利润表"},
        {choose(2), "现金流量表"},
        {{Qt::Key_Up, Qt::Key_Return}, "现金流量表"},
        {{Qt::Key_Escape}, nullptr},
        {{Qt::Key_Return}, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        calls_.clear();
        // Codes run 710010 onward, one fresh company per case.
        const std::string code = "7100" + std::to_string(10 + n++);
        addCompany(code, "录");
        const QRect menu = clickMenu("tb_how", c.keys);
        const QRect frame = window().frameGeometry();
        // This menu sits 80 px from the frame's left edge at the import menu's height, 120 wide
        // with three rows of 30, one per statement.
        EXPECT_EQ(menu, QRect(frame.left() + 80, frame.top() + 56 + 50, 120, 3 * 30));
        std::vector<Call> expected;
        if (c.statement)
            expected.push_back({"ShowNewReportWindow", {c.statement}});
        EXPECT_EQ(calls_, expected);
        EXPECT_TRUE(listed(code));
    }
}

// The import and entry menus reload the list whatever was chosen, Esc included: the grids
// then show its first company, and so does the chart.
TEST_F(ToolbarTest, AReloadFromTheImportOrEntryMenuChartsTheCompanyShown)
{
    // Revenue is the first value column; 600001 gets 10 for 2023 and 600002 gets 20 for 2022, so
    // the chart's single value tells which company is shown.
    const std::string revenue(vrn::statements::ValueColumns(StatementKind::Income)[0]);
    folder_.InsertRow(
        StatementKind::Income, "600001", "甲", "20231231", "年报", "", {{revenue, std::int64_t{10}}});
    folder_.InsertRow(
        StatementKind::Income, "600002", "乙", "20221231", "年报", "", {{revenue, std::int64_t{20}}});
    const struct {
        const char* button;
        std::vector<Qt::Key> keys;
    } cases[] = {{"tb_input", {Qt::Key_Escape}}, {"tb_input", choose(2)}, {"tb_how", {Qt::Key_Escape}},
        {"tb_how", choose(0)}};
    // The income grid row of that column; a marked row becomes a chart line, so it is marked below
    // if the window has not marked it already.
    const int row = vrn::statements::RowOfValueColumn(StatementKind::Income, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The same window serves every case, so each starts by selecting row 1 and clicking it to
        // chart the company whose value is 20.
        Tfrm_main& w = window();
        ASSERT_TRUE(w.sg_stock->SetRow(1));
        w.sg_stockClick();
        if (w.sg_income->Cells(1, row).isEmpty())
            vrn::test::MarkRow(*w.sg_income, row);
        ASSERT_EQ(vrn::test::ChartLines(*w.Chart1).size(), 1u);
        ASSERT_EQ(vrn::test::ChartLines(*w.Chart1)[0].values, (std::vector<double>{20}));
        // Whatever the keys do, the menu reloads the list, which moves the selection back to row 0
        // and the chart to the value 10.
        clickMenu(c.button, c.keys);
        ASSERT_EQ(w.sg_stock->Row(), 0);
        vrn::test::ExpectChartFollowsGrids(w);
        ASSERT_EQ(vrn::test::ChartLines(*w.Chart1).size(), 1u);
        EXPECT_EQ(vrn::test::ChartLines(*w.Chart1)[0].values, (std::vector<double>{10}));
    }
}

TEST_F(ToolbarTest, GuideReplacesEveryMarkByTheLabelsOfItsList)
{
    addCompany("600001", "甲");
    // A label counts only when a ';' closes it: text after the last ';' is dropped, empty labels
    // between ";;" are skipped, a leading space makes a label that matches nothing, and an empty
    // or null list clears every mark.
    const struct {
        std::optional<std::string> list; // UTF-8 here, GBK from the library
        std::vector<std::string> marks;
    } cases[] = {
        {"货币资金;营业收入;", {"bs:货币资金=+", "inc:营业收入=+"}},
        {"货币资金;营业收入", {"bs:货币资金=+"}}, // no closing ";"
        {" ;", {}},
        {"货币资金; 营业收入;", {"bs:货币资金=+"}}, // labels are not trimmed
        {"货币资金;;营业收入;\r\n", {"bs:货币资金=+", "inc:营业收入=+"}},
        {"", {}},
        {std::nullopt, {}},
        {"没有这一项;", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        Tfrm_main& w = window();
        calls_.clear();
        // Marks of an earlier choice, which stay until the guide has returned.
        w.sg_balancesheet->SetCells(1, 3, QStringLiteral("+"));
        w.sg_income->SetCells(1, 5, QStringLiteral("+"));
        w.sg_cashflow->SetCells(1, 1, QStringLiteral("*"));
        w.RebuildChart();
        const int seriesBefore = w.Chart1->SeriesCount();
        onGuide_ = [&] {
            EXPECT_EQ(w.sg_balancesheet->Cells(1, 3), QStringLiteral("+"));
            EXPECT_EQ(w.sg_cashflow->Cells(1, 1), QStringLiteral("*"));
            EXPECT_EQ(w.Chart1->SeriesCount(), seriesBefore);
        };
        guideList_.reset();
        if (c.list)
            guideList_ = vrn::platform::Utf8ToGbk(*c.list);
        button("tb_guide")->click();
        // The guide is called exactly once with the program folder, whatever it returns.
        EXPECT_EQ(calls_, (std::vector<Call>{{"show_guide", {folder_.Path()}}}));
        EXPECT_EQ(marks(), c.marks);
        // Each remaining mark is one chart series, and none remain when the list marks nothing.
        EXPECT_EQ(w.Chart1->SeriesCount(), static_cast<int>(c.marks.size()));
        // Row 0 is not a label row: its "*" survives the reset that clears every mark below it.
        EXPECT_EQ(w.sg_balancesheet->Cells(1, 0), QStringLiteral("*"));
        // The cash-flow headings lose their "*" like every other mark.
        for (int row : {1, 28, 42})
            EXPECT_EQ(w.sg_cashflow->Cells(1, row), QString()) << row;
    }
}

TEST_F(ToolbarTest, GuideMarksALabelInEveryGridThatHasIt)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    // Row 5 of the cash-flow grid is given the balance-sheet label, so one label in the list marks
    // both grids and charts two series.
    w.sg_cashflow->SetCells(0, 5, q("货币资金"));
    guideList_ = vrn::platform::Utf8ToGbk("货币资金;");
    w.tb_guideClick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"bs:货币资金=+", "cf:货币资金=+"}));
    EXPECT_EQ(w.Chart1->SeriesCount(), 2);
}

TEST_F(ToolbarTest, IndicatorWindowOnlyForACurrentCompany)
{
    // The folder crosses as the file system's bytes, whatever code page named it.
    const std::string chineseDir = "/tmp/程序目录/";
    // kGbkFolderName holds a folder name as GBK bytes; AppPath set to either directory must reach
    // show_model unchanged.
    const std::string gbkDir = std::string("/tmp/") + vrn::test::kGbkFolderName + "/";
    // Each case gives whether the company exists, an optional code for the current row, an
    // optional program folder, whether show_model is called and the code it gets: the cell's text
    // as is, spaces kept, converted to GBK; a blank code or an empty list makes no call.
    const struct {
        bool company;
        std::optional<QString> code; // replaces the current row's code cell
        std::string dir;
        bool called;
        std::string passedCode;
    } cases[] = {
        {true, std::nullopt, {}, true, "600001"},
        {true, q(" 600001 "), {}, true, " 600001 "}, // passed as the cell holds it
        {true, q("代码"), chineseDir, true, vrn::platform::Utf8ToGbk("代码")},
        {true, std::nullopt, gbkDir, true, "600001"}, {true, q(" \t "), {}, false, {}},
        {false, std::nullopt, {}, false, {}}, // empty company list
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        Tfrm_main& w = window();
        // The income table is emptied and the list reloaded, so each case starts from one company
        // or none.
        folder_.Exec("DELETE FROM \"income\"");
        if (c.company)
            addCompany("600001", "甲");
        w.LoadCompanyList();
        if (c.code)
            w.sg_stock->SetCells(1, w.sg_stock->Row(), *c.code);
        // A fixed skin checks that the current OptionSkin is passed as the second text.
        OptionSkin = "3";
        // AppPath is swapped only for the click and read back before it is restored, so the
        // expected folder is exactly what the window saw.
        const std::string savedPath = AppPath;
        if (!c.dir.empty())
            AppPath = c.dir;
        calls_.clear();
        button("tb_model")->click();
        const std::string dir = AppPath;
        AppPath = savedPath;
        std::vector<Call> expected;
        if (c.called)
            expected.push_back({"show_model", {dir, "3", c.passedCode}});
        EXPECT_EQ(calls_, expected);
    }
}

TEST_F(ToolbarTest, SkinChooserStoresOnlyASkinNumber)
{
    // Answers are trimmed of spaces and tabs; 2 and 3 are stored, while an empty answer, 0, 4 or
    // 12 ends with the skin at 1.
    const struct {
        const char* answer;
        const char* skin;
    } cases[] = {{"2", "2"}, {" 3\t", "3"}, {"", "1"}, {"4", "1"}, {"0", "1"}, {"12", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        OptionSkin = "1";
        skinAnswer_ = q(c.answer);
        calls_.clear();
        button("tb_skin")->click();
        // The chooser gets the current skin, 1, as its only text.
        EXPECT_EQ(calls_, (std::vector<Call>{{"ShowSkinWindow", {"1"}}}));
        EXPECT_EQ(OptionSkin, c.skin);
        // Choosing a skin writes no options file to the program folder.
        EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
    }
}

TEST_F(ToolbarTest, ComparisonAndAboutAreCalledWithoutReloading)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    OptionSkin = "2";
    // 600002 enters the database after the list is loaded, so finding it absent afterwards shows
    // that neither button reloaded.
    addCompany("600002", "乙");
    button("tb_compare")->click();
    button("tb_web")->click();
    EXPECT_EQ(
        calls_, (std::vector<Call>{{"ShowCompareWindow", {folder_.Path(), "2"}}, {"ShowAboutDialog", {}}}));
    EXPECT_FALSE(listed("600002"));
    EXPECT_EQ(w.sg_stock->Cells(1, 0), QStringLiteral("600001"));
}

TEST_F(ToolbarTest, ScanButtonIsHiddenAndDoesNothing)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    QToolButton* scan = button("tb_scan");
    // Hidden while its neighbour is visible, so the check concerns this button and not a toolbar
    // that is not yet shown.
    EXPECT_FALSE(scan->isVisible());
    EXPECT_TRUE(button("tb_skin")->isVisible());
    w.sg_balancesheet->SetCells(1, 3, QStringLiteral("+"));
    const auto before = marks();
    const std::string skin = OptionSkin;
    // Both a click and a direct call of the slot must leave calls, marks and skin untouched.
    scan->click();
    w.tb_scanClick();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(OptionSkin, skin);
}

// The visible buttons, left to right, with their hints and pictures.
const struct {
    const char* name;
    const char* hint;
    // Number n of the resource TOOLBAR<n> drawn on the button; no visible button uses 6.
    int picture;
} kVisibleButtons[]
    = {{"tb_input", "财报数据导入", 1}, {"tb_how", "财报数据录入", 0}, {"tb_stock", "企业管理", 2},
        {"tb_guide", "向导模板分析", 3}, {"tb_model", "专项指标分析", 4}, {"tb_compare", "企业对比分析", 5},
        {"tb_skin", "主题皮肤", 7}, {"tb_web", "关于", 8}, {"tb_exit", "关闭退出", 9}};

TEST_F(ToolbarTest, ButtonsStandSideBySideAndShowWholePictures)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    // No button may be drawn hot.
    QCursor::setPos(w.screen()->geometry().bottomRight());
    vrn::test::Eventually([&] {
        const auto buttons = w.ToolBar1->findChildren<QToolButton*>();
        return std::none_of(
            buttons.begin(), buttons.end(), [](const QToolButton* b) { return b->underMouse(); });
    });
    EXPECT_EQ(w.ToolBar1->mapTo(w.ClientArea(), QPoint()), QPoint(0, 0));
    EXPECT_EQ(w.ToolBar1->height(), 56);
    // The bar is transparent: the window's panel colour shows through it.
    const QImage bar = w.ClientArea()->grab(w.ToolBar1->geometry()).toImage();
    // Nine buttons of 70 px make 630 px; the bar must be more than 10 px wider so the background
    // can be sampled past the last button.
    const int barWidth = static_cast<int>(std::size(kVisibleButtons)) * 70;
    ASSERT_GT(bar.width(), barWidth + 10);
    // Sampled 3 px from the bar's right end at mid-height, where no button is drawn.
    const QColor background = bar.pixelColor(bar.width() - 3, 28);
    int x = 0;
    for (const auto& b : kVisibleButtons) {
        SCOPED_TRACE(b.name);
        QToolButton* tb = button(b.name);
        EXPECT_EQ(tb->geometry(), QRect(x, 0, 70, 56));
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(
            vrn::platform::LoadResource(QStringLiteral("TOOLBAR") + QString::number(b.picture)), "PNG"));
        // Every picture is 63 by 50 px, smaller than its 70 by 56 button.
        ASSERT_EQ(picture.size(), QSize(63, 50));
        // A pixel counts as ink when its red, green and blue differences from the background sum
        // to more than 90.
        const auto inked = [&](const QColor& c) {
            return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                + std::abs(c.blue() - background.blue())
                > 90;
        };
        // The picture over the background, centred on its button.
        QImage composed(picture.size(), QImage::Format_RGB32);
        // Drawing the picture over the same background gives the ink box the button should show;
        // the offsets (70 - 63) / 2 and (56 - 50) / 2 are both 3 in integer arithmetic.
        composed.fill(background);
        QPainter(&composed).drawImage(0, 0, picture);
        const QRect expected = vrn::test::InkBox(composed, composed.rect(), inked)
                                   .translated(x + (70 - 63) / 2, (56 - 50) / 2);
        const QRect seen = vrn::test::InkBox(bar, QRect(x, 0, 70, 56), inked);
        // The whole picture at its own size, centred on its button.
        EXPECT_NEAR(seen.left(), expected.left(), 2);
        EXPECT_NEAR(seen.top(), expected.top(), 2);
        EXPECT_NEAR(seen.right(), expected.right(), 2);
        EXPECT_NEAR(seen.bottom(), expected.bottom(), 2);
        x += 70;
    }
    // Right of the ninth button no pixel may differ from the background at all, so nothing is
    // drawn there.
    EXPECT_EQ(vrn::test::InkBox(bar, QRect(barWidth, 0, bar.width() - barWidth, 56),
                  [&](const QColor& c) { return c != background; }),
        QRect());
}

TEST_F(ToolbarTest, ANarrowWindowCutsTheButtonsOffAtItsEdgeAndAddsNoButton)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    QCursor::setPos(w.screen()->geometry().bottomRight());
    const int barWidth = static_cast<int>(std::size(kVisibleButtons)) * 70;
    ASSERT_GT(w.ToolBar1->width(), barWidth);
    // The whole bar as the display shows it, once it has settled.
    QImage wide;
    // Grabs repeat until two in a row are equal; the first comparison is against a null image and
    // fails, so at least two grabs are made.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage now = vrn::test::OnScreen(*w.ToolBar1);
            const bool same = now == wide;
            wide = now;
            return same;
        },
        5000));
    // Both window widths are below the 630 px of the buttons, so the bar is cut inside its
    // buttons.
    for (const int width : {590, 500}) {
        SCOPED_TRACE(width);
        w.resize(width, w.height());
        // Waits for the layout to follow the resize before reading the bar's width.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.ToolBar1->width() < width; }, 5000));
        const int shown = w.ToolBar1->width();
        EXPECT_LT(shown, barWidth);
        // The bar is laid out and painted at its new width before it is read off the display,
        // which may still show the wide one.
        QCoreApplication::sendPostedEvents();
        w.repaint();
        // The narrow bar is the wide one cut at the window's edge: no button stands in for
        // the ones beyond it.
        const bool cut = QTest::qWaitFor(
            [&] { return vrn::test::OnScreen(*w.ToolBar1) == wide.copy(0, 0, shown, 56); }, 5000);
        // On failure the display's image is saved for inspection before the expectation fails.
        if (!cut)
            vrn::test::OnScreen(*w.ToolBar1).save(QStringLiteral("/tmp/toolbar-narrow.png"));
        EXPECT_TRUE(cut) << "the narrow bar differs from the wide one (/tmp/toolbar-narrow.png)";
        // Buttons keep their places and size even where they lie beyond the bar's edge.
        int x = 0;
        for (const auto& b : kVisibleButtons) {
            EXPECT_EQ(button(b.name)->geometry(), QRect(x, 0, 70, 56)) << b.name;
            x += 70;
        }
        // Any other child of the bar, such as a control for buttons that do not fit, must stay
        // hidden.
        for (QWidget* child : w.ToolBar1->findChildren<QWidget*>()) {
            const bool named = std::any_of(std::begin(kVisibleButtons), std::end(kVisibleButtons),
                [&](const auto& b) { return child->objectName() == QString::fromLatin1(b.name); });
            EXPECT_TRUE(named || !child->isVisible()) << child->objectName().toStdString();
        }
    }
}

TEST_F(ToolbarTest, EachButtonShowsItsHint)
{
    addCompany("600001", "甲");
    window();
    for (const auto& b : kVisibleButtons) {
        SCOPED_TRACE(b.name);
        QToolButton* tb = button(b.name);
        // A button may keep a text only when its style shows the icon alone, so no text is drawn
        // on the bar.
        EXPECT_TRUE(tb->text().isEmpty() || tb->toolButtonStyle() == Qt::ToolButtonIconOnly);
        const QPoint at = tb->rect().center();
        // A tooltip event sent at the button's centre makes it show its hint without moving the
        // mouse; hideText clears it before the next button.
        QHelpEvent help(QEvent::ToolTip, at, tb->mapToGlobal(at));
        QApplication::sendEvent(tb, &help);
        EXPECT_EQ(QToolTip::text(), q(b.hint));
        QToolTip::hideText();
    }
}

// The workbench run from a program folder whose name is GBK bytes: an import through the real
// library, a save and 关闭退出 each reach the files of that folder.
class ToolbarInAGbkFolder : public ToolbarTest {
protected:
    // The base fixture gets the GBK folder name, so the program folder itself has a name that is
    // not UTF-8.
    ToolbarInAGbkFolder()
        : ToolbarTest(vrn::test::kGbkFolderName)
    {
    }
};

TEST_F(ToolbarInAGbkFolder, ImportSaveAndExitReachTheFolder)
{
    addCompany("600001", "甲");
    Tfrm_main& w = window();
    ToolbarCalls real;
    // Only the import seam is replaced, by one that runs the given export with the folder; the
    // other seams are left empty.
    real.importData = [](void (*importExport)(const char*), const char* dir) { importExport(dir); };
    vrn::workbench::SetToolbarCallsForTesting(std::move(real));

    vrn::test::TempDir downloads;
    const std::string file = downloads.File("zcfzb000002.csv");
    // A GBK CSV with one date and one value, 5, whose file name carries the code 000002 that the
    // later checks look for.
    vrn::test::WriteAll(file, vrn::platform::Utf8ToGbk("报告日期,2023-12-31,\n货币资金(万元),5,\n"));
    {
        // The dialogs helper supplies the file to open and one typed answer, and records each
        // message box with its icon; the single box must carry the Information icon.
        vrn::test::LibraryDialogs dialogs;
        dialogs.file = QString::fromStdString(file);
        dialogs.answers.push_back(q("万科A"));
        clickMenu("tb_input", choose(2)); // 导入从网易下载的资产负债表文件
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.icons[0], QMessageBox::Information) << dialogs.boxes[0];
    }
    // The import reached the database in the GBK-named folder, and the list was reloaded to show
    // it.
    ASSERT_TRUE(listed("000002"));

    // A changed value saved from the balance sheet's edit mode.
    for (int r = 0; r < w.sg_stock->RowCount(); ++r)
        if (w.sg_stock->Cells(1, r) == QStringLiteral("000002"))
            w.sg_stock->SetRow(r);
    // The row holding 000002 is selected before the click so its statements fill the grids.
    w.sg_stockClick();
    // Every message box is answered yes and recorded.
    vrn::test::MessageBoxRecorder boxes(vrn::platform::IDYES);
    // The first click enters edit mode and the second saves, after a question and a notice.
    w.btn_edit_balancesheet->click();
    int row = 1;
    // Finds the balance-sheet row with the value's label; column 2 of row 0 must be the imported
    // date.
    while (row < w.sg_balancesheet->RowCount() && w.sg_balancesheet->Cells(0, row) != q("货币资金"))
        ++row;
    ASSERT_LT(row, w.sg_balancesheet->RowCount());
    ASSERT_EQ(w.sg_balancesheet->Cells(2, 0), QStringLiteral("20231231"));
    w.sg_balancesheet->SetCells(2, row, QStringLiteral("7"));
    w.btn_edit_balancesheet->click();
    ASSERT_EQ(boxes.boxes.size(), 2u); // the question and the notice
    {
        vrn::platform::TSQLiteDatabase db(folder_.DatabasePath());
        // Read back from the database file itself, so the check does not depend on the grids.
        auto stored = db.GetTable("SELECT \"货币资金\" FROM balancesheet WHERE 股票代码 = '000002'");
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(std::string(stored.FieldAsString(0)), "7");
    }

    // 关闭退出 writes the options and puts the new launcher in place.
    vrn::test::WriteAll(folder_.File("vrn_apprun"), "new");
    vrn::test::WriteAll(folder_.File("Vorlen"), "old");
    // Changing the data option gives the exit a value to write, option_data_dw=1 in
    // vrn_custom.ini.
    w.vrn_data_dw->SetItemIndex(1);
    w.vrn_data_dwChange();
    w.tb_exit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(vrn::test::ReadAll(folder_.File("vrn_custom.ini")).find("option_data_dw=1"), std::string::npos);
    EXPECT_EQ(vrn::test::ReadAll(folder_.File("Vorlen")), "new");
    EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_apprun")));
}

} // namespace
