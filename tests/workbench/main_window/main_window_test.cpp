#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "support/main_window_fixture.h"
#include "support/program_folder.h"
#include "workbench/main_window/Uvrn_main.h"
#include "workbench/settings/Uvrn_pub.h"

using vrn::statements::StatementKind;
using vrn::test::ExitRecorder;
using vrn::test::MessageBoxRecorder;

namespace {

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string cell(const vrn::platform::TStringGrid& g, int col, int row)
{
    return g.Cells(col, row).toStdString();
}

// A program folder the main window starts from, with the command line and the end of the
// application seen by the test.
class MainWindowTest : public vrn::test::MainWindowFixture {
protected:
    void addCompany(const std::string& code, const std::string& name, const std::string& group,
        StatementKind kind = StatementKind::Income)
    {
        std::map<std::string, vrn::platform::SqlValue> values;
        values[std::string(vrn::statements::ValueColumns(kind)[1])] = std::int64_t{1};
        folder_.InsertRow(kind, code, name, "20231231", "年报", group, values);
    }
    std::vector<std::string> listed(const Tfrm_main& w)
    {
        std::vector<std::string> out;
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            out.push_back(cell(*w.sg_stock, 1, r) + "/" + cell(*w.sg_stock, 0, r));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(MainWindowTest, StartsWithSavedFiltersAndTheFirstCompany)
{
    addCompany("600001", "甲", "分组7");
    addCompany("600002", "乙", "");
    writeFile(folder_.File("vrn_custom.ini"),
        "[option]\r\noption_group=7\r\noption_data_type=4\r\noption_data_dw=1\r\nskin=2\r\n");
    Tfrm_main w;
    EXPECT_EQ(w.vrn_stockgroup->Text(), QStringLiteral("分组7"));
    EXPECT_EQ(w.vrn_data_type->Text(), QStringLiteral("年报"));
    EXPECT_EQ(w.vrn_data_dw->Text(), QStringLiteral("万元"));
    EXPECT_EQ(listed(w), std::vector<std::string>{"600001/甲"});
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20231231");
    EXPECT_EQ(cell(*w.sg_income, 2, 2), "0.00");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.show();
    EXPECT_EQ(terminated_, 0);
    EXPECT_EQ(w.Panel_bottom->palette().color(QPalette::Window), QColor(0x89, 0xCA, 0xF4));
}

TEST_F(MainWindowTest, ABlankArgumentEndsSilentlyWithoutWritingAnything)
{
    for (const char* arg : {"", " \t "}) {
        argument_ = arg;
        writeFile(folder_.File("vrn_apprun"), "new");
        MessageBoxRecorder boxes;
        {
            freshLock();
            Tfrm_main w;
            w.show();
            EXPECT_EQ(terminated_, 1);
            terminated_ = 0;
        }
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
        EXPECT_TRUE(vrn::platform::FileExists(folder_.File("vrn_apprun")));
    }
}

TEST_F(MainWindowTest, MissingDatabaseAtStartEndsBeforeTheWindowShows)
{
    std::remove(folder_.DatabasePath().c_str());
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    Tfrm_main w;
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("数据库文件丢失，无法允许软件！"));
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized); // creation stopped there
}

TEST_F(MainWindowTest, ASecondInstanceTellsTheUserAndEnds)
{
    addCompany("1", "A", "");
    Tfrm_main first;
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    Tfrm_main second;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("“Vorlen”已运行！"));
    EXPECT_EQ(boxes.boxes[0].caption, QString());
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_ICONINFORMATION);
    EXPECT_EQ(boxes.boxes[0].owner, &second);
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    EXPECT_EQ(second.sg_stock->Cells(1, 0), QString()); // the list was never loaded
}

TEST_F(MainWindowTest, BadOptionsEndCreationOrLeaveABoxEmpty)
{
    addCompany("1", "A", "");
    addCompany("2", "B", "分组1");
    {
        writeFile(folder_.File("vrn_custom.ini"), "[option]\r\noption_group=12\r\n");
        freshLock();
        Tfrm_main w;
        EXPECT_EQ(w.vrn_stockgroup->ItemIndex(), -1);
        EXPECT_EQ(listed(w), std::vector<std::string>{"1/A"}); // the empty group text
    }
    {
        writeFile(folder_.File("vrn_custom.ini"), "[option]\r\noption_group=x\r\n");
        MessageBoxRecorder boxes;
        freshLock();
        Tfrm_main w;
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(w.sg_stock->Cells(1, 0), QString());
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    }
}

TEST_F(MainWindowTest, CompanyListByGroup)
{
    addCompany("1", "A", "", StatementKind::Income);
    addCompany("1", "A", "", StatementKind::BalanceSheet);
    addCompany("2", "B旧", "分组2", StatementKind::Income);
    addCompany("2", "B新", "分组2", StatementKind::Cashflow);
    addCompany("3", "", "分组3", StatementKind::Cashflow);
    Tfrm_main w;
    EXPECT_EQ(listed(w), (std::vector<std::string>{"1/A", "2/B新", "2/B旧", "3/"}));
    w.vrn_stockgroup->SetItemIndex(2);
    w.vrn_stockgroupChange();
    EXPECT_EQ(OptionGroup, "2");
    EXPECT_EQ(listed(w), (std::vector<std::string>{"2/B新", "2/B旧"}));
    w.vrn_stockgroup->SetItemIndex(5);
    w.vrn_stockgroupChange();
    EXPECT_EQ(listed(w), std::vector<std::string>{"/"});
    EXPECT_EQ(w.sg_income->ColCount(), 2);
}

TEST_F(MainWindowTest, ClosingSwapsInANewLauncher)
{
    addCompany("1", "A", "");
    const struct {
        bool fresh;
        bool installed;
        const char* expectInstalled;
        bool expectFresh;
        int sleep;
    } cases[] = {
        {false, false, nullptr, false, 0},
        {false, true, "old", false, 0},
        {true, false, "new", false, 500},
        {true, true, "new", false, 500},
    };
    for (const auto& c : cases) {
        std::remove(folder_.File("vrn_apprun").c_str());
        std::remove(folder_.File("Vorlen").c_str());
        if (c.fresh)
            writeFile(folder_.File("vrn_apprun"), "new");
        if (c.installed)
            writeFile(folder_.File("Vorlen"), "old");
        slept_ = 0;
        {
            freshLock();
            Tfrm_main w;
            w.show();
            w.close();
        }
        std::ifstream in(folder_.File("Vorlen"));
        std::string text;
        in >> text;
        EXPECT_EQ(text, c.expectInstalled ? c.expectInstalled : "");
        EXPECT_EQ(vrn::platform::FileExists(folder_.File("vrn_apprun")), c.expectFresh);
        EXPECT_EQ(slept_, c.sleep);
    }
}

TEST_F(MainWindowTest, ExitButtonWritesOptionsCloseButtonDoesNot)
{
    addCompany("1", "A", "");
    {
        freshLock();
        Tfrm_main w;
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        w.close();
    }
    EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
    {
        freshLock();
        Tfrm_main w;
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        w.tb_exit->click();
        EXPECT_FALSE(w.isVisible());
    }
    ReadOptions();
    EXPECT_EQ(OptionDataDw, "1");
}

TEST_F(MainWindowTest, ClickingACompanyReloadsAndRebuildsTheChart)
{
    addCompany("1", "A", "");
    folder_.InsertRow(
        StatementKind::Income, "2", "B", "20221231", "年报", "", {{"营业收入", std::int64_t{9}}});
    Tfrm_main w;
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    const int other = cell(*w.sg_stock, 1, 0) == "1" ? 1 : 0;
    ASSERT_TRUE(w.sg_stock->SetRow(other));
    EXPECT_EQ(w.SelRowStock, other);
    w.sg_stockClick();
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20221231");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    EXPECT_EQ(w.Chart1->Series(0)->YValue(0), 9.0);
}

TEST_F(MainWindowTest, ClickingTheCurrentCompanyWithTheMouseReloadsIt)
{
    folder_.InsertRow(
        StatementKind::Income, "1", "A", "20221231", "年报", "", {{"营业收入", std::int64_t{5}}});
    Tfrm_main w;
    w.resize(1000, 700);
    w.show();
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    // A statement stored from outside shows once the same company is clicked again.
    folder_.InsertRow(
        StatementKind::Income, "1", "A", "20231231", "年报", "", {{"营业收入", std::int64_t{8}}});
    ASSERT_EQ(w.sg_income->ColCount(), 3);
    QApplication::processEvents();
    const QRect row0 = w.sg_stock->CellRect(0, 0);
    ASSERT_FALSE(row0.isEmpty());
    QTest::mouseClick(w.sg_stock->viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(w.sg_stock->Row(), 0);
    ASSERT_EQ(w.sg_income->ColCount(), 4);
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20231231");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    EXPECT_EQ(w.Chart1->Series(0)->Count(), 2);
    EXPECT_EQ(w.Chart1->Series(0)->YValue(1), 8.0); // oldest first
}

} // namespace

namespace {

TEST_F(MainWindowTest, AdvertisementEntriesAndTheDesignedLabels)
{
    addCompany("1", "A", "");
    const struct {
        const char* ini;
        int entries;
        bool timer;
    } cases[] = {
        {nullptr, 0, false},
        {"[interface]\r\nhttp=http://x\r\n", 0, false},
        {"[ad]\r\ntime=3000\r\ncount=2\r\n1=甲|http://a\r\n", 2, true},
        {"[ad]\r\ncount=0\r\n", 0, false},
    };
    for (const auto& c : cases) {
        std::remove(folder_.File("vrn.ini").c_str());
        if (c.ini)
            writeFile(folder_.File("vrn.ini"), vrn::platform::Utf8ToGbk(c.ini));
        freshLock();
        Tfrm_main w;
        EXPECT_EQ(w.AdList.size(), c.entries);
        EXPECT_EQ(w.Timer_ad->isActive(), c.timer);
        if (c.timer) {
            EXPECT_EQ(w.Timer_ad->interval(), 3000);
            EXPECT_EQ(w.AdList[0], QStringLiteral("甲|http://a"));
            EXPECT_EQ(w.AdList[1], QString());
        }
        EXPECT_TRUE(w.L_ad1->text().startsWith(QStringLiteral("“Vorlen”软件网站：")));
        EXPECT_EQ(w.L_ad1->y(), 6);
        EXPECT_EQ(w.L_ad2->y(), 31);
    }
}

TEST_F(MainWindowTest, AGroupChangeKeepsTheChartUntilTheNextChoice)
{
    addCompany("1", "A", "");
    addCompany("2", "B", "分组1");
    Tfrm_main w;
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    w.sg_stockClick();
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    const std::string before = cell(*w.sg_stock, 1, 0);
    w.vrn_stockgroup->SetItemIndex(1);
    w.vrn_stockgroupChange();
    EXPECT_EQ(cell(*w.sg_stock, 1, 0), "2");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1); // still the lines of the company charted before
    EXPECT_EQ(w.Chart1->Series(0)->Count(), 1);
    w.vrn_data_type->SetItemIndex(4);
    w.vrn_data_typeChange();
    EXPECT_EQ(OptionDataType, "4");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    EXPECT_EQ(w.sg_income->Cells(2, 0), QStringLiteral("20231231"));
}

} // namespace

namespace {

// Dragging the splitter under the chart moves a line; the chart takes its new height only
// when the button is let go.
TEST_F(MainWindowTest, TheChartSplitterDrawsALineWhileDraggingAndResizesOnRelease)
{
    addCompany("1", "A", "");
    Tfrm_main w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSplitterHandle* handle = w.Splitter1->handle(1);
    const int before = w.P_client_client_top->height();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 40)),
        handle->mapToGlobal(QPointF(start + QPoint(0, 40))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    EXPECT_EQ(w.P_client_client_top->height(), before);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 40));
    EXPECT_NEAR(w.P_client_client_top->height(), before + 40, 2);
}

} // namespace
