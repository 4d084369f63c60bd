/*
 * GUI tests of the company-comparison window Tfrm_compare. Each test fills a temporary
 * ProgramFolder database with statement rows and opens the window through CreateCompareWindow (or
 * ShowCompareWindow). It then drives the window as a user would: double-clicking companies in
 * sg_stock to mark them, moving the line-item selection in sg_report by key, and picking report
 * type, unit and group from drop-downs. Results are read back from the value grid sg_data,
 * Chart1's series, recorded message boxes and the shared options OptionDataTypeCompare and
 * OptionDataDwCompare, which the fixture saves and restores around each test. Further tests check
 * layout, cell colours, spacing of figures, scaling and screen placement.
 */
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

#include "platform/sys/program_folder.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid_cell.h"
#include "support/button_keys.h"
#include "support/caption_clicks.h"
#include "support/chart_pixels.h"
#include "support/eventually.h"
#include "support/figure_gap.h"
#include "support/program_folder.h"
#include "support/raised_text.h"
#include "support/sample_import.h"
#include "support/samples.h"
#include "support/screen_run.h"
#include "support/text.h"
#include "workbench/compare/compare_window.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_tables.h"

using namespace vrn::platform;
using vrn::statements::StatementKind;
using vrn::test::MessageBoxRecorder;
using vrn::test::ProgramFolder;

namespace {

using vrn::test::q;

// Converts to std::string so texts compare and print with gtest's own matchers.
std::string s(const QString& text)
{
    return text.toStdString();
}

// The grid's texts, row by row.
std::vector<std::vector<std::string>> cells(const TStringGrid& grid)
{
    // Row 0 is the header, so for sg_data the first inner vector holds the date row.
    std::vector<std::vector<std::string>> out;
    for (int row = 0; row < grid.RowCount(); ++row) {
        out.emplace_back();
        for (int col = 0; col < grid.ColCount(); ++col)
            out.back().push_back(s(grid.Cells(col, row)));
    }
    return out;
}

// One chart point: the X label text and the Y value. Defaulted equality lets whole lines be
// compared with EXPECT_EQ, and the stream operators print them on failure.
struct Point {
    std::string label;
    double value;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << p.label << "=" << p.value;
}

struct Line {
    std::string title;
    std::vector<Point> points;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l)
{
    os << "[" << l.title << ":";
    for (const Point& p : l.points)
        os << " " << p;
    return os << "]";
}

std::vector<Line> lines(const TChart& chart)
{
    // Series are listed in chart order and points in series order, so a comparison also checks
    // ordering.
    std::vector<Line> out;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const TChartSeries* series = chart.Series(i);
        Line line{s(series->Title()), {}};
        for (int p = 0; p < series->Count(); ++p)
            line.points.push_back({s(series->XLabel(p)), series->YValue(p)});
        out.push_back(line);
    }
    return out;
}

// The one line of an empty comparison: the empty company row, no points.
const std::vector<Line> kNoComparison{{"", {}}};
// The value grid with nothing compared: one header cell over one empty company cell.
const std::vector<std::vector<std::string>> kEmptyGrid{{""}, {""}};

// Index of the goodwill row in the balance-sheet item list; selectItem moves there to pick the
// line item.
constexpr int kGoodwillRow = 50; // 商誉 in the balance sheet
const char* const kGoodwill = "商誉";

class CompareWindowTest : public ::testing::Test {
protected:
    // Points the executable path at the test folder, so lookups based on the program folder find
    // its database. Both options are set to "0", so each test starts from the first report type
    // and yuan.
    void SetUp() override
    {
        SetExecutablePathForTesting(folder_.Path() + "vrn_main");
        savedType_ = OptionDataTypeCompare;
        savedDw_ = OptionDataDwCompare;
        OptionDataTypeCompare = "0";
        OptionDataDwCompare = "0";
    }
    void TearDown() override
    {
        // The window is destroyed first, while the test's options and executable path are still in
        // place.
        window_.reset();
        OptionDataTypeCompare = savedType_;
        OptionDataDwCompare = savedDw_;
        SetExecutablePathForTesting({});
    }

    void add(StatementKind kind, const std::string& code, const std::string& name, const std::string& date,
        const std::string& period, const std::string& group = "",
        const std::map<std::string, SqlValue>& values = {})
    {
        // `values` maps column names to stored values; columns not named are left to InsertRow.
        folder_.InsertRow(kind, code, name, date, period, group, values);
    }
    void addGoodwill(const std::string& code, const std::string& name, const std::string& date,
        const SqlValue& value, const std::string& period = "年报", const std::string& group = "")
    {
        add(StatementKind::BalanceSheet, code, name, date, period, group, {{kGoodwill, value}});
    }

    Tfrm_compare& open(const std::string& skin = "1")
    {
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void, and this one returns the window.
        window_ = CreateCompareWindow(folder_.Path(), skin);
        EXPECT_TRUE(vrn::test::ShowSettled(*window_));
        return *window_;
    }

    // Row of the company list holding this name.
    int rowOf(const std::string& name)
    {
        // Returns 0 after recording a failure, so callers that index by the result keep running.
        for (int row = 0; row < window_->sg_stock->RowCount(); ++row)
            if (s(window_->sg_stock->Cells(Tfrm_compare::kStockNameColumn, row)) == name)
                return row;
        ADD_FAILURE() << "no company " << name;
        return 0;
    }

    // Selects the row with a click and double-clicks it, as the user does.
    void doubleClickCompany(const std::string& name)
    {
        TStringGrid* grid = window_->sg_stock;
        const int row = rowOf(name);
        // Scrolling the row to the top first puts its cell rectangle inside the viewport. The
        // single click selects the row before the double-click acts on it.
        grid->SetTopRow(row);
        const QPoint at = grid->CellRect(Tfrm_compare::kStockNameColumn, row).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // Moves the line-item selection by key, which clicks the list.
    void selectItem(int row)
    {
        TStringGrid* grid = window_->sg_report;
        // Starts one row away and presses Down (or Up from row 1 when the target is 0), so the
        // grid's own key handling moves the selection and runs its handler, rather than the row
        // being set directly.
        grid->SetRow(row > 0 ? row - 1 : 1);
        grid->setFocus();
        QTest::keyClick(grid, row > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(grid->Row(), row);
    }

    // Picks an item of a drop-down list by key, as the user does.
    static void pick(TRzComboBox* box, int index)
    {
        // The same one-step-away key trick as selectItem, so the drop-down's change handler runs
        // as it does for a user.
        box->SetItemIndex(index > 0 ? index - 1 : 1);
        box->setFocus();
        QTest::keyClick(box, index > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->ItemIndex(), index);
    }

    // Clicks near the button's top-left corner, a point inside every radio button here.
    void choose(QRadioButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

    std::vector<std::string> marks()
    {
        // One entry per list row from the mark column; a marked company shows "+".
        std::vector<std::string> out;
        for (int row = 0; row < window_->sg_stock->RowCount(); ++row)
            out.push_back(s(window_->sg_stock->Cells(Tfrm_compare::kStockMarkColumn, row)));
        return out;
    }

    ProgramFolder folder_;
    std::unique_ptr<Tfrm_compare> window_;
    std::string savedType_;
    std::string savedDw_;
};

TEST_F(CompareWindowTest, OpensWithTheStoredOptionsAndEveryCompanyOnce)
{
    // 甲 has two statements, and 乙 and 丙 appear in other statements and groups; each must still be
    // listed once.
    add(StatementKind::BalanceSheet, "1", "甲", "20201231", "年报");
    add(StatementKind::Income, "1", "甲", "20201231", "年报");
    add(StatementKind::Cashflow, "2", "乙", "20201231", "年报", "分组3");
    add(StatementKind::Income, "3", "丙", "20200331", "一季报", "分组1");

    // Option texts are read as indexes: " 4 " is trimmed, "+3" is accepted, and "x", "5" and "-1"
    // fall back to the first item.
    const struct {
        const char* type;
        const char* dw;
        const char* shownType;
        const char* shownDw;
    } cases[] = {
        {"0", "0", "全部", "元"},
        {"3", "1", "三季报", "万元"},
        {" 4 ", "1", "年报", "万元"},
        {"+3", "+1", "三季报", "万元"}, // read as the main window reads its options
        {"x", "", "全部", "元"}, // not an index: the first item
        {"5", "-1", "全部", "元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        OptionDataTypeCompare = c.type;
        OptionDataDwCompare = c.dw;
        Tfrm_compare& w = open();
        EXPECT_EQ(w.windowTitle(), q("企业对比分析"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.vrn_data_type->Text(), q(c.shownType));
        EXPECT_EQ(w.vrn_data_dw->Text(), q(c.shownDw));
        EXPECT_EQ(w.vrn_stockgroup->Text(), q("全部"));
        EXPECT_TRUE(w.RzRadioButton1->isChecked());
        // Opening stores nothing.
        EXPECT_EQ(OptionDataTypeCompare, c.type);

        // The database chooses the row order, so rows are compared as a multiset, which also
        // catches a company listed twice.
        std::multiset<std::pair<std::string, std::string>> listed;
        for (int row = 0; row < w.sg_stock->RowCount(); ++row) {
            listed.insert({s(w.sg_stock->Cells(2, row)), s(w.sg_stock->Cells(1, row))});
            EXPECT_EQ(w.sg_stock->Cells(0, row), QString());
        }
        EXPECT_EQ(listed,
            (std::multiset<std::pair<std::string, std::string>>{{"1", "甲"}, {"2", "乙"}, {"3", "丙"}}));
        // Mark column 10 wide, name column 270, code column hidden by a negative width.
        EXPECT_EQ(w.sg_stock->ColWidths(0), 10);
        EXPECT_EQ(w.sg_stock->ColWidths(1), 270);
        EXPECT_LT(w.sg_stock->ColWidths(2), 0); // hidden
        // 118 is the balance-sheet item count, with the header row selected so nothing is compared
        // yet.
        EXPECT_EQ(w.sg_report->RowCount(), 118);
        EXPECT_EQ(w.sg_report->Row(), 0);
        EXPECT_EQ(w.sg_report->Cells(0, 0), q("财报项目"));
        EXPECT_LT(w.sg_report->ColWidths(1), 0);
        EXPECT_EQ(w.sg_report->ColWidths(0), 290);
        EXPECT_EQ(w.Chart1->SeriesCount(), 0);
    }
}

TEST_F(CompareWindowTest, ReadsTheDatabaseOfItsProgramFolderWhateverTheCurrentDirectory)
{
    add(StatementKind::Income, "1", "甲", "20201231", "年报");
    // The current directory is switched to a folder with an empty database while the window is
    // created; the window still lists 甲, so it opens the database under the program folder it was
    // given.
    ProgramFolder elsewhere; // an empty database in another folder, now AppPath
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    window_ = CreateCompareWindow(folder_.Path(), "1");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(window_->sg_stock->RowCount(), 1);
    EXPECT_EQ(window_->sg_stock->Cells(1, 0), q("甲"));
}

TEST_F(CompareWindowTest, GroupChoiceRelistsTheCompaniesUnmarked)
{
    addGoodwill("1", "甲", "20201231", std::int64_t{5}, "年报", "分组2");
    addGoodwill("2", "乙", "20201231", std::int64_t{6}, "年报", "分组2");
    add(StatementKind::Cashflow, "3", "丙", "20201231", "年报", "分组2");
    addGoodwill("4", "丁", "20201231", std::int64_t{7});
    MessageBoxRecorder boxes;
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    doubleClickCompany("丁");
    ASSERT_EQ(w.sg_data->RowCount(), 2);
    EXPECT_EQ(w.sg_data->Cells(0, 1), q("丁"));

    // The test expects group item 2 to hold 甲, 乙 and 丙; 丙 has only a cash-flow statement and is
    // still listed. 丁 loses its mark and the comparison empties.
    pick(w.vrn_stockgroup, 2);
    std::set<std::string> names;
    for (int row = 0; row < w.sg_stock->RowCount(); ++row)
        names.insert(s(w.sg_stock->Cells(1, row)));
    EXPECT_EQ(names, (std::set<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ(marks(), std::vector<std::string>(3, ""));
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);

    doubleClickCompany("乙");
    EXPECT_EQ(cells(*w.sg_data), (std::vector<std::vector<std::string>>{{"", "20201231"}, {"乙", "6"}}));

    // A group without companies: one empty row, and every rebuild shows nothing.
    pick(w.vrn_stockgroup, 9);
    EXPECT_EQ(cells(*w.sg_stock), (std::vector<std::vector<std::string>>{{"", "", ""}}));
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);
    doubleClickCompany("");
    EXPECT_EQ(marks(), std::vector<std::string>{"+"});
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CompareWindowTest, DoubleClickMarksAndUnmarksACompany)
{
    addGoodwill("1", "甲", "20201231", std::int64_t{5});
    addGoodwill("2", "乙", "20201231", std::int64_t{6});
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    // The database fixes list order, so the expected order of the value grid is derived from these
    // positions.
    const int a = rowOf("甲");
    const int b = rowOf("乙");

    doubleClickCompany("乙");
    doubleClickCompany("甲");
    // Rows of the value grid follow the company list from the top, not the order of marking.
    std::vector<std::string> expectedOrder
        = a < b ? std::vector<std::string>{"甲", "乙"} : std::vector<std::string>{"乙", "甲"};
    ASSERT_EQ(w.sg_data->RowCount(), 3);
    EXPECT_EQ(s(w.sg_data->Cells(0, 1)), expectedOrder[0]);
    EXPECT_EQ(s(w.sg_data->Cells(0, 2)), expectedOrder[1]);
    EXPECT_EQ(w.Chart1->SeriesCount(), 2);

    doubleClickCompany("乙");
    EXPECT_EQ(s(w.sg_stock->Cells(0, a)), "+");
    EXPECT_EQ(s(w.sg_stock->Cells(0, b)), "");
    EXPECT_EQ(cells(*w.sg_data), (std::vector<std::vector<std::string>>{{"", "20201231"}, {"甲", "5"}}));
    EXPECT_EQ(lines(*w.Chart1), (std::vector<Line>{{"甲", {{"20201231", 5}}}}));

    // A padded mark still counts as marked and is unmarked by the next double-click.
    w.sg_stock->SetCells(0, b, q(" + "));
    doubleClickCompany("乙");
    EXPECT_EQ(s(w.sg_stock->Cells(0, b)), "");
    doubleClickCompany("甲");
    EXPECT_EQ(marks(), std::vector<std::string>(2, ""));
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);
}

TEST_F(CompareWindowTest, ValueGridHasOneColumnPerDateNewestFirstOverAllCompanies)
{
    // 甲 has D1 and D2, 乙 D1 and D3, 丙 only a first-quarter statement; D1 > D2 > D3.
    addGoodwill("1", "甲", "20211231", std::int64_t{11});
    addGoodwill("1", "甲", "20201231", std::int64_t{12});
    addGoodwill("2", "乙", "20191231", std::int64_t{23});
    addGoodwill("2", "乙", "20211231", std::int64_t{21});
    addGoodwill("3", "丙", "20210331", std::int64_t{99}, "一季报");
    // Dates are ordered as integers: a shorter text is an older date here.
    addGoodwill("1", "甲", "9991231", std::int64_t{13});
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    for (const char* name : {"甲", "乙", "丙"})
        doubleClickCompany(name);

    // Rows follow the list, whose order the database chooses; check by name.
    std::map<std::string, int> rowOfName;
    for (int row = 1; row < w.sg_data->RowCount(); ++row)
        rowOfName[s(w.sg_data->Cells(0, row))] = row;
    ASSERT_EQ(rowOfName.size(), 3u);
    std::vector<std::string> dates;
    for (int col = 1; col < w.sg_data->ColCount(); ++col)
        dates.push_back(s(w.sg_data->Cells(col, 0)));
    // Finds the column by its header date; the +1 skips the name column.
    const auto value = [&](const char* name, const char* date) {
        const auto at = std::find(dates.begin(), dates.end(), date);
        EXPECT_NE(at, dates.end()) << date;
        return s(w.sg_data->Cells(static_cast<int>(at - dates.begin()) + 1, rowOfName[name]));
    };
    // Newest first as integers, whichever company has a date and in whatever order the
    // list holds them: 丙's 20210331 is newer than 甲's second date.
    EXPECT_EQ(dates, (std::vector<std::string>{"20211231", "20210331", "20201231", "20191231", "9991231"}));
    EXPECT_EQ(value("甲", "20211231"), "11");
    EXPECT_EQ(value("甲", "20201231"), "12");
    EXPECT_EQ(value("甲", "9991231"), "13");
    EXPECT_EQ(value("甲", "20191231"), "");
    EXPECT_EQ(value("乙", "20211231"), "21");
    EXPECT_EQ(value("乙", "20201231"), "");
    EXPECT_EQ(value("乙", "20191231"), "23");
    EXPECT_EQ(value("丙", "20211231"), "");
    EXPECT_EQ(value("丙", "20210331"), "99");
    EXPECT_EQ(value("甲", "20210331"), "");

    EXPECT_EQ(w.sg_data->ColWidths(0), 80);
    for (int col = 1; col < w.sg_data->ColCount(); ++col)
        EXPECT_EQ(w.sg_data->ColWidths(col), 120);

    // One line per row in row order; points from the last column to the first, every line
    // on the same labels, missing values at 0.
    const std::vector<Line> chart = lines(*w.Chart1);
    ASSERT_EQ(chart.size(), 3u);
    for (int row = 1; row < w.sg_data->RowCount(); ++row) {
        const Line& line = chart[static_cast<size_t>(row - 1)];
        EXPECT_EQ(line.title, s(w.sg_data->Cells(0, row)));
        ASSERT_EQ(line.points.size(), dates.size());
        // Points run oldest first: point p belongs to dates[size - 1 - p], the reverse of the
        // grid's columns.
        for (size_t p = 0; p < dates.size(); ++p) {
            const std::string& date = dates[dates.size() - 1 - p];
            EXPECT_EQ(line.points[p].label, date);
            const std::string text = value(line.title.c_str(), date.c_str());
            EXPECT_EQ(line.points[p].value, text.empty() ? 0.0 : std::stod(text));
        }
    }

    // One report type: only 丙 has a first-quarter statement.
    pick(w.vrn_data_type, 1);
    // The type choice is stored in the option at once.
    EXPECT_EQ(OptionDataTypeCompare, "1");
    ASSERT_EQ(w.sg_data->ColCount(), 2);
    // Only 丙 has a first-quarter statement, so it alone has a value; 甲's line still has one point,
    // at 0.
    EXPECT_EQ(w.sg_data->Cells(1, rowOfName["丙"]), q("99"));
    EXPECT_EQ(w.sg_data->Cells(1, rowOfName["甲"]), QString());
    EXPECT_EQ(lines(*w.Chart1).at(static_cast<size_t>(rowOfName["甲"] - 1)), (Line{"甲", {{"20210331", 0}}}));

    // A report type that nobody has: rows with names, no columns, lines without points.
    pick(w.vrn_data_type, 2);
    // With no statement of that type, the grid keeps its header and three name rows but no date
    // columns.
    EXPECT_EQ(w.sg_data->ColCount(), 1);
    EXPECT_EQ(w.sg_data->RowCount(), 4);
    for (const Line& line : lines(*w.Chart1))
        EXPECT_TRUE(line.points.empty());
}

TEST_F(CompareWindowTest, TenThousandsRoundsAndLeavesEmptyFormsAlone)
{
    const struct {
        SqlValue stored;
        const char* yuan;
        const char* tenThousands;
        double charted;
    } cases[] = {
        {std::int64_t{1234567}, "1234567", "123.46", 123.46},
        {std::int64_t{-1250}, "-1250", "-0.13", -0.13},
        {std::int64_t{0}, "0", "0.00", 0},
        {-0.4, "-0.4", "0.00", 0},
        {26750.0, "26750.0", "2.68", 2.68},
        {SqlValue{}, "", "", 0},
        {std::string("-"), "-", "-", 0},
        {std::string("null"), "null", "null", 0},
        {std::string("NULL"), "NULL", "NULL", 0},
        {std::string(" 5 "), "5", "0.00", 0},
    };
    // One company per case, named 公司 plus its index with code C plus its index, all on the same
    // date, so each case is a row of one column.
    for (size_t i = 0; i < std::size(cases); ++i)
        addGoodwill(std::string("C").append(std::to_string(i)), std::string("公司").append(std::to_string(i)),
            "20201231", cases[i].stored);
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    for (size_t i = 0; i < std::size(cases); ++i)
        doubleClickCompany("公司" + std::to_string(i));
    const auto rowOfCompany = [&](size_t i) {
        for (int row = 1; row < w.sg_data->RowCount(); ++row)
            if (s(w.sg_data->Cells(0, row)) == "公司" + std::to_string(i))
                return row;
        ADD_FAILURE() << i;
        return 0;
    };
    // A single date column, 120 wide in yuan.
    ASSERT_EQ(w.sg_data->ColCount(), 2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(s(w.sg_data->Cells(1, rowOfCompany(i))), cases[i].yuan) << i;
    EXPECT_EQ(w.sg_data->ColWidths(1), 120);

    pick(w.vrn_data_dw, 1);
    EXPECT_EQ(OptionDataDwCompare, "1");
    // In ten-thousands, both the name and date columns are 80 wide.
    EXPECT_EQ(w.sg_data->ColWidths(0), 80);
    EXPECT_EQ(w.sg_data->ColWidths(1), 80);
    const std::vector<Line> chart = lines(*w.Chart1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int row = rowOfCompany(i);
        EXPECT_EQ(s(w.sg_data->Cells(1, row)), cases[i].tenThousands) << i;
        ASSERT_EQ(chart.at(static_cast<size_t>(row - 1)).points.size(), 1u);
        EXPECT_DOUBLE_EQ(chart.at(static_cast<size_t>(row - 1)).points[0].value, cases[i].charted) << i;
    }

    // Back in yuan, the text is rebuilt from the stored value, not from the rounded one.
    pick(w.vrn_data_dw, 0);
    EXPECT_EQ(OptionDataDwCompare, "0");
    EXPECT_EQ(s(w.sg_data->Cells(1, rowOfCompany(0))), "1234567");
    EXPECT_EQ(w.sg_data->ColWidths(1), 120);
    // The options change in memory only.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("vrn_custom.ini")));
}

TEST_F(CompareWindowTest, AValueThatIsNoNumberEndsTheStepWithItsMessage)
{
    addGoodwill("1", "甲", "20201231", std::string("abc"));
    MessageBoxRecorder boxes;
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    ASSERT_TRUE(boxes.boxes.empty());
    // The grid shows the text as stored; the chart cannot read it.
    doubleClickCompany("甲");
    EXPECT_EQ(cells(*w.sg_data), (std::vector<std::vector<std::string>>{{"", "20201231"}, {"甲", "abc"}}));
    EXPECT_EQ(w.Chart1->SeriesCount(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, q("'abc' is not a valid floating point value"));

    // In ten-thousands the conversion fails before the option is stored; the window keeps
    // what the step had built and stays open.
    pick(w.vrn_data_dw, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, q("'abc' is not a valid floating point value"));
    EXPECT_EQ(OptionDataDwCompare, "0");
    // The failure comes while values are pivoted, so the row keeps its name but "abc" opens no
    // date column.
    EXPECT_EQ(cells(*w.sg_data), (std::vector<std::vector<std::string>>{{""}, {"甲"}}));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CompareWindowTest, StatementChoiceRelaysTheItemListAndKeepsTheRowNumber)
{
    // One statement of each kind, each with one value, so every compared line item shows a known
    // number.
    add(StatementKind::BalanceSheet, "1", "甲", "20201231", "年报", "", {{kGoodwill, std::int64_t{1}}});
    add(StatementKind::Income, "1", "甲", "20201231", "年报", "",
        {{"归属于少数股东的综合收益总额", std::int64_t{47}}, {"营业收入", std::int64_t{2}}});
    add(StatementKind::Cashflow, "1", "甲", "20201231", "年报", "",
        {{"销售商品、提供劳务收到的现金", std::int64_t{3}}});
    Tfrm_compare& w = open();
    doubleClickCompany("甲");

    struct Step {
        QRadioButton* button;
        int selectRow; // -1: keep the selection
        int rows;
        int expectedRow;
        const char* label;
        const char* value; // null when nothing is compared
    };
    const Step steps[] = {
        {w.RzRadioButton1, kGoodwillRow, 118, kGoodwillRow, "商誉", "1"},
        // Past the income list's end: its last row.
        {w.RzRadioButton2, -1, 48, 47, "归属于少数股东的综合收益总额", "47"},
        {w.RzRadioButton2, 2, 48, 2, "营业收入", "2"},
        {w.RzRadioButton3, -1, 59, 2, "销售商品、提供劳务收到的现金", "3"},
        // A section heading is not compared.
        {w.RzRadioButton3, 1, 59, 1, "一、经营活动产生的现金流量", nullptr},
        {w.RzRadioButton3, 28, 59, 28, "二、投资活动产生的现金流量", nullptr},
        // The balance sheet after the cash flow: no row but row 0 keeps a "*", so row 28 is
        // compared (with no stored value).
        {w.RzRadioButton1, -1, 118, 28, "可供出售金融资产", ""},
        {w.RzRadioButton1, 0, 118, 0, "财报项目", nullptr},
    };
    // Each step switches the statement, optionally moves the selection, then checks the list size,
    // the row kept or clamped, SelRowReport and what is compared.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        choose(step.button);
        if (step.selectRow >= 0)
            selectItem(step.selectRow);
        EXPECT_TRUE(step.button->isChecked());
        EXPECT_EQ(w.sg_report->RowCount(), step.rows);
        EXPECT_EQ(w.sg_report->Row(), step.expectedRow);
        EXPECT_EQ(w.SelRowReport, step.expectedRow);
        EXPECT_EQ(s(w.sg_report->Cells(0, w.sg_report->Row())), step.label);
        if (step.value) {
            EXPECT_EQ(cells(*w.sg_data),
                (std::vector<std::vector<std::string>>{{"", "20201231"}, {"甲", step.value}}));
        } else {
            EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
            EXPECT_EQ(lines(*w.Chart1), kNoComparison);
        }
    }
    // Column 1 holds the "*" that marks headings; only row 0 carries one in the balance-sheet
    // list.
    std::vector<int> starred;
    for (int row = 0; row < w.sg_report->RowCount(); ++row)
        if (!w.sg_report->Cells(1, row).isEmpty())
            starred.push_back(row);
    EXPECT_EQ(starred, std::vector<int>{0});

    choose(w.RzRadioButton3);
    starred.clear();
    for (int row = 0; row < w.sg_report->RowCount(); ++row)
        if (w.sg_report->Cells(1, row) == q("*"))
            starred.push_back(row);
    // In the cash-flow list, row 0 and three section headings are starred, which is why rows 1 and
    // 28 compared nothing above.
    EXPECT_EQ(starred, (std::vector<int>{0, 1, 28, 42}));
}

TEST_F(CompareWindowTest, NoCompanyOrNoLineItemShowsNothingAndAsksNothing)
{
    MessageBoxRecorder boxes;
    {
        // An empty database: the list's one empty row cannot be compared.
        Tfrm_compare& w = open();
        // An empty database still lists one empty row, and selecting an item compares nothing from
        // it.
        EXPECT_EQ(cells(*w.sg_stock), (std::vector<std::vector<std::string>>{{"", "", ""}}));
        selectItem(kGoodwillRow);
        EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
        EXPECT_EQ(lines(*w.Chart1), kNoComparison);
        window_.reset();
    }
    addGoodwill("1", "甲", "20201231", std::int64_t{5});
    Tfrm_compare& w = open();
    // Marked, but the header row is the line item.
    doubleClickCompany("甲");
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);
    // A line item, but nobody marked.
    selectItem(kGoodwillRow);
    EXPECT_EQ(w.sg_data->RowCount(), 2);
    EXPECT_EQ(w.sg_data->Cells(1, 1), q("5"));
    // This double-click unmarks 甲, leaving an item but no marked company.
    doubleClickCompany("甲");
    EXPECT_EQ(cells(*w.sg_data), kEmptyGrid);
    EXPECT_EQ(lines(*w.Chart1), kNoComparison);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CompareWindowTest, QuotesAndEmptyNamesAreListedAndComparedAsStored)
{
    // The code and name carry quotes and SQL text; they must be listed, compared and stored
    // exactly as written.
    const std::string code = "60\"0'1; DROP TABLE balancesheet;--";
    const std::string name = "A\"B'C";
    addGoodwill(code, name, "20201231", std::int64_t{8});
    addGoodwill("X", "", "20191231", std::int64_t{9});
    addGoodwill("Y", "乙", "20181231", std::int64_t{10}, "年报", "分组1");
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    ASSERT_EQ(w.sg_stock->RowCount(), 3);
    EXPECT_EQ(s(w.sg_stock->Cells(2, rowOf(name))), code);
    doubleClickCompany(name);
    doubleClickCompany("");
    ASSERT_EQ(w.sg_data->RowCount(), 3);
    std::set<std::vector<std::string>> rows;
    for (int row = 1; row < w.sg_data->RowCount(); ++row)
        rows.insert(cells(*w.sg_data)[static_cast<size_t>(row)]);
    // The row order depends on list order, so the cell positions checked are chosen from which
    // name came first.
    const bool quotedFirst = w.sg_data->Cells(0, 1) == QString::fromStdString(name);
    EXPECT_EQ(w.sg_data->ColCount(), 3);
    EXPECT_EQ(s(w.sg_data->Cells(quotedFirst ? 1 : 2, 0)), "20201231");
    EXPECT_EQ(s(w.sg_data->Cells(quotedFirst ? 1 : 2, quotedFirst ? 1 : 2)), "8");
    EXPECT_EQ(s(w.sg_data->Cells(quotedFirst ? 2 : 1, quotedFirst ? 2 : 1)), "9");
    // All three rows are still in the table after listing and comparing.
    EXPECT_EQ(folder_.Dump(StatementKind::BalanceSheet).size(), 3u);

    // A group whose text is bound, not spliced.
    pick(w.vrn_stockgroup, 1);
    EXPECT_EQ(cells(*w.sg_stock), (std::vector<std::vector<std::string>>{{"", "乙", "Y"}}));
}

TEST_F(CompareWindowTest, EveryCompanyRowOfTheValueGridIsWholeOrReachableByScrolling)
{
    const char* const names[] = {"甲", "乙", "丙", "丁"};
    // Fourteen year-end dates for each of four companies make a grid too wide for the window, so a
    // horizontal scroll bar can take height from the rows.
    for (int c = 0; c < 4; ++c)
        for (int year = 2010; year <= 2023; ++year)
            addGoodwill(std::to_string(c + 1), names[c], std::to_string(year) + "1231",
                std::int64_t{1000000 + 10 * year + c});
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    for (const char* name : names)
        doubleClickCompany(name);
    TStringGrid* grid = w.sg_data;
    ASSERT_EQ(grid->RowCount(), 5);
    // As large as shown, and as large as the window may be made.
    for (const QSize size : {w.size(), QSize(1366, 740)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        // Waits until the resize has taken effect; the short wait then lets the grid's layout and
        // scroll bars settle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }, 5000));
        QTest::qWait(20);
        for (int row = 1; row < grid->RowCount(); ++row) {
            SCOPED_TRACE(row);
            // The user scrolls down as far as the scroll bar goes if the row is not whole.
            grid->verticalScrollBar()->setValue(
                grid->verticalScrollBar()->isVisible() ? grid->verticalScrollBar()->maximum() : 0);
            const QRect cell = grid->CellRect(0, row);
            const QRect seen = grid->viewport()->rect();
            if (cell.isEmpty() || !seen.contains(cell)) {
                grid->verticalScrollBar()->setValue(0);
                const QRect top = grid->CellRect(0, row);
                EXPECT_TRUE(!top.isEmpty() && seen.contains(top)) << "row " << row << " is cut off";
            }
        }
        grid->verticalScrollBar()->setValue(0);
    }
}

TEST_F(CompareWindowTest, DrawsMarkedAndSelectedRowsInTheirColours)
{
    addGoodwill("1", "甲", "20201231", std::int64_t{5});
    addGoodwill("2", "乙", "20191231", std::int64_t{6});
    const struct {
        const char* skin;
        QColor selection;
    } skins[]
        = {{"1", QColor(0x87, 0xC9, 0xF4)}, {"2", QColor(0x64, 0x97, 0xCF)}, {"3", QColor(0xC0, 0xDC, 0xC0)}};
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.skin);
        Tfrm_compare& w = open(skin.skin);
        selectItem(kGoodwillRow);
        doubleClickCompany("甲");
        doubleClickCompany("乙");
        // 甲 stays marked but is no longer the selected row.
        const int marked = rowOf("甲");
        const int selected = rowOf("乙");
        ASSERT_EQ(w.SelRowStock, selected);
        // Grabs the drawn viewport and samples one pixel just inside the cell's top-left corner,
        // clear of grid lines.
        const auto pixel = [](TStringGrid* grid, int col, int row) {
            const QImage image = grid->viewport()->grab().toImage();
            const QRect cell = grid->CellRect(col, row);
            return QColor(image.pixel(cell.left() + 1, cell.top() + 1));
        };
        // The mark colour is the same under every skin, while the selected row takes the skin's
        // selection colour.
        EXPECT_EQ(pixel(w.sg_stock, 1, marked), QColor(0xFF, 0xCE, 0x9D));
        EXPECT_EQ(pixel(w.sg_stock, 1, selected), skin.selection);
        EXPECT_EQ(pixel(w.sg_report, 0, kGoodwillRow), skin.selection);
        w.sg_report->SetTopRow(0);
        EXPECT_EQ(pixel(w.sg_report, 0, 0), QColor(Qt::white));
        // Both the header and name cells of sg_data keep the fixed-cell background, even in the
        // selected row below.
        EXPECT_EQ(pixel(w.sg_data, 0, 0), QColor(0xFF, 0xFB, 0xF0));
        EXPECT_EQ(pixel(w.sg_data, 0, 1), QColor(0xFF, 0xFB, 0xF0));
        w.sg_data->SetRow(2);
        EXPECT_EQ(pixel(w.sg_data, 1, 1), QColor(Qt::white));
        EXPECT_EQ(w.SelRowData, 2);
        EXPECT_EQ(pixel(w.sg_data, 1, 2), skin.selection);
        EXPECT_EQ(pixel(w.sg_data, 0, 2), QColor(0xFF, 0xFB, 0xF0));
        window_.reset();
    }
}

// Figures that only just fill a date column, and figures that only just do not, stand apart
// from each other and from the company names, in yuan and in ten-thousands.
TEST_F(CompareWindowTest, NeighbouringFiguresStandApart)
{
    const QFontMetricsF metrics(GridCellFont());
    // Builds figures around the two given widths in each unit, so some only just fit a column and
    // some only just do not.
    const std::vector<QString> yuan = vrn::test::FiguresAround(metrics, 118, 5, false);
    const std::vector<QString> tenThousands = vrn::test::FiguresAround(metrics, 78, 5, true);
    std::vector<std::string> names;
    for (size_t i = 0; i < yuan.size() + tenThousands.size(); ++i) {
        // A name too long for its column among them.
        names.push_back(i == 0 ? "一家名字很长很长的公司" : "公司" + std::to_string(i));
        // Ten-thousands figures are converted back to yuan, because the database stores yuan.
        const std::int64_t value = i < yuan.size()
            ? std::stoll(yuan[i].toStdString())
            : vrn::test::YuanOfTenThousands(tenThousands[i - yuan.size()]);
        for (const char* date : {"20231231", "20221231", "20211231", "20201231"})
            addGoodwill("C" + std::to_string(i), names.back(), date, value);
    }
    Tfrm_compare& w = open();
    selectItem(kGoodwillRow);
    for (const std::string& name : names)
        doubleClickCompany(name);
    ASSERT_EQ(w.sg_data->RowCount(), static_cast<int>(names.size()) + 1);
    ASSERT_EQ(w.sg_data->ColCount(), 5);
    std::vector<int> rows;
    for (int row = 0; row < w.sg_data->RowCount(); ++row)
        rows.push_back(row);
    const auto check = [&](const char* unit) {
        SCOPED_TRACE(testing::Message() << unit << ", scale " << w.sg_data->devicePixelRatio());
        // NeighbourGaps returns the drawn gaps between texts in adjacent cells of the given rows;
        // each must be at least 4.
        const std::vector<vrn::test::SeenGap> gaps = vrn::test::NeighbourGaps(*w.sg_data, rows);
        // Every company's name and four figures, and the dates of the header where they show.
        EXPECT_GE(gaps.size(), names.size() * 4);
        for (const auto& g : gaps)
            EXPECT_GE(g.gap, 4) << "row " << g.row << ": '" << s(w.sg_data->Cells(g.left, g.row)) << "' and '"
                                << s(w.sg_data->Cells(g.right, g.row)) << "'";
    };
    // As built the columns are as wide as the widest figure needs; dragged as narrow as they
    // are built for small figures, the widest show as "#".
    const auto narrowed = [&](int width) {
        // FiguresNotDrawnWhole lists figures not drawn in full. It must be empty as built and
        // non-empty once every date column is set to the given width.
        EXPECT_EQ(vrn::test::FiguresNotDrawnWhole(*w.sg_data, rows), std::vector<std::string>{});
        for (int col = 1; col < w.sg_data->ColCount(); ++col)
            w.sg_data->SetColWidths(col, width);
        EXPECT_NE(vrn::test::FiguresNotDrawnWhole(*w.sg_data, rows), std::vector<std::string>{});
    };
    check("yuan");
    narrowed(120);
    check("yuan, narrowed");
    pick(w.vrn_data_dw, 1);
    ASSERT_GT(w.sg_data->ColWidths(1), 80);
    check("ten-thousands");
    narrowed(80);
    check("ten-thousands, narrowed");
}

TEST(CompareWindowScaleTest, NeighbouringFiguresStandApartAtScaleOneAndAHalf)
{
    // Reruns the named test through PassesAtScale with a device scale of 1.5.
    EXPECT_TRUE(vrn::test::PassesAtScale("CompareWindowTest.NeighbouringFiguresStandApart", "1.5"));
}

// The revenue of a large company, imported from its real file, and a figure as large as the
// largest banks' total assets read whole in both units, stand apart, and the chart of the
// company alone ends within a tick step of its highest revenue.
TEST_F(CompareWindowTest, TheLargestCompaniesFiguresReadWhole)
{
    const std::filesystem::path samples(VRN_STATEMENT_SAMPLES);
    // The test is skipped when the sample statement file is not present.
    VRN_SKIP_WITHOUT_SAMPLES(std::filesystem::exists(samples / "000002_lrb.csv"), samples.string());
    ASSERT_TRUE(vrn::test::ImportSampleFile(vrn::importdata::Portal::NetEase, StatementKind::Income,
        folder_.Path(), (samples / "000002_lrb.csv").string(), {q("万科A")}));
    // A second company whose revenue is a very large amount with cents. In ten-thousands,
    // 44697079123456.78 / 10000 = 4469707912.345678, shown as "4469707912.35".
    add(StatementKind::Income, "601398", "工商银行", "20201231", "年报", "",
        {{"一、营业总收入", 44697079123456.78}});
    Tfrm_compare& w = open();
    choose(w.RzRadioButton2);
    int revenueRow = -1;
    // Finds the revenue row by its label, since its index in the income list is not fixed here.
    for (int row = 0; row < w.sg_report->RowCount(); ++row)
        if (s(w.sg_report->Cells(vrn::statements::kLabelColumn, row)) == "一、营业总收入")
            revenueRow = row;
    ASSERT_GT(revenueRow, 0);
    selectItem(revenueRow);
    doubleClickCompany("万科A");
    doubleClickCompany("工商银行");
    ASSERT_EQ(w.sg_data->RowCount(), 3);
    const auto check = [&](const char* unit, const char* bank) {
        SCOPED_TRACE(testing::Message() << unit << ", scale " << w.sg_data->devicePixelRatio());
        const std::vector<std::string> bankRow = cells(*w.sg_data)[2];
        ASSERT_NE(std::find(bankRow.begin(), bankRow.end(), bank), bankRow.end());
        EXPECT_EQ(vrn::test::FiguresNotDrawnWhole(*w.sg_data, {1, 2}), std::vector<std::string>{});
        const std::vector<vrn::test::SeenGap> gaps = vrn::test::NeighbourGaps(*w.sg_data, {1, 2});
        EXPECT_GE(gaps.size(), static_cast<size_t>(w.sg_data->ColCount() - 1));
        for (const auto& g : gaps)
            EXPECT_GE(g.gap, 4) << "row " << g.row << ": '" << s(w.sg_data->Cells(g.left, g.row)) << "' and '"
                                << s(w.sg_data->Cells(g.right, g.row)) << "'";
    };
    check("yuan", "44697079123456.78");
    pick(w.vrn_data_dw, 1);
    check("ten-thousands", "4469707912.35");

    // Unmarking the second company leaves the imported one alone in the chart. Its axis maximum
    // must reach its highest figure and stop less than one tick interval above it.
    doubleClickCompany("工商银行");
    ASSERT_EQ(w.sg_data->RowCount(), 2);
    double highest = 0;
    for (int col = 1; col < w.sg_data->ColCount(); ++col)
        highest = std::max(highest, w.sg_data->Cells(col, 1).toDouble());
    EXPECT_GT(highest, 4e7);
    const double top = w.Chart1->ValueAxisMax();
    auto* axis = qobject_cast<QValueAxis*>(w.Chart1->QtChart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_GE(top, highest);
    EXPECT_LT(top - highest, axis->tickInterval()) << "axis to " << top << ", highest " << highest;
}

// Opened maximised and restored by its button, the window lies inside the screen with its
// caption and 关闭 in reach, on small and scaled screens, with and without a window manager.
TEST_F(CompareWindowTest, RestoredItLiesInsideTheScreen)
{
    // Outside a screen run, the test reruns itself on small screens through PassesOnSmallScreens
    // and reports that result.
    if (!vrn::test::InScreenRun()) {
        EXPECT_TRUE(vrn::test::PassesOnSmallScreens("CompareWindowTest.RestoredItLiesInsideTheScreen"));
        return;
    }
    // Runs the same checks once with and once without a window manager; each pass opens and then
    // destroys its own window.
    vrn::test::WithAndWithoutWindowManager([&] {
        Tfrm_compare& w = open();
        ASSERT_TRUE(w.isMaximized());
        EXPECT_TRUE(vrn::test::InReach(*w.Button1));
        ASSERT_TRUE(vrn::test::RestoreByItsButton(w));
        EXPECT_TRUE(vrn::test::EventuallyInsideTheScreen(w));
        EXPECT_TRUE(vrn::test::InReach(*w.Button1));
        window_.reset();
    });
}

// A focused 关闭 closes the window on Enter, Return and Space alike.
TEST_F(CompareWindowTest, TheFocusedCloseButtonAnswersTheKeys)
{
    // Opens a fresh window for each key, because a key that works closes the window.
    for (const vrn::test::KeyCase& k : vrn::test::kButtonKeys) {
        SCOPED_TRACE(k.what);
        Tfrm_compare& w = open();
        w.activateWindow();
        // The window must be active before focus and key presses reach the button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, vrn::test::kWindowSystemTimeoutMs));
        w.Button1->setFocus();
        ASSERT_TRUE(vrn::test::Eventually([&] { return QApplication::focusWidget() == w.Button1; }));
        vrn::test::PressOnFocus(k);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(CompareWindowTest, ShowRoutineRunsModallyAndFreesTheWindow)
{
    addGoodwill("1", "甲", "20201231", std::int64_t{5});
    QPointer<Tfrm_compare> seen;
    bool wasModal = false;
    // A zero-delay timer runs once ShowCompareWindow's modal loop is processing events. It finds
    // the visible window, checks it and clicks 关闭 to end the loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<Tfrm_compare*>(top); w && w->isVisible())
                seen = w;
        ASSERT_TRUE(seen);
        wasModal = seen->isModal();
        EXPECT_EQ(seen->ProgramDir, folder_.Path());
        EXPECT_EQ(seen->SkinNo, "2");
        EXPECT_EQ(seen->sg_stock->Cells(1, 0), q("甲"));
        QTest::mouseClick(seen->Button1, Qt::LeftButton);
    });
    // An empty returned string means no error; the QPointer being null afterwards shows the window
    // was deleted.
    EXPECT_EQ(ShowCompareWindow(folder_.Path(), "2"), std::string());
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(seen.isNull());
}

} // namespace

namespace {

// The value axis writes a large company's amounts in full, as the statement chart does.
TEST_F(CompareWindowTest, TheChartWritesLargeAmountsInFull)
{
    // Values of 2e13 and 1.2e13, plus a company whose only value is NULL, give two series on a
    // very tall axis.
    addGoodwill("601398", "工商银行", "20221231", 2e13);
    addGoodwill("601398", "工商银行", "20211231", 1.2e13);
    addGoodwill("000001", "平安银行", "20221231", SqlValue());
    Tfrm_compare& w = open();
    doubleClickCompany("工商银行");
    doubleClickCompany("平安银行");
    selectItem(kGoodwillRow);
    ASSERT_EQ(w.Chart1->SeriesCount(), 2);
    // Waits for the axis labels to include 2e13 written out in full; the checks below then read
    // the labels.
    vrn::test::Eventually(
        [&] { return vrn::test::ValueAxisLabels(*w.Chart1).contains(QStringLiteral("20000000000000")); });
    const QStringList labels = vrn::test::ValueAxisLabels(*w.Chart1);
    EXPECT_TRUE(labels.contains(QStringLiteral("20000000000000"))) << s(labels.join(QStringLiteral(" ")));
    // No label may use exponent notation.
    for (const QString& label : labels)
        EXPECT_FALSE(label.contains(QLatin1Char('e'))) << s(label);
}

TEST_F(CompareWindowTest, TheProductLabelHasRaisedText)
{
    addGoodwill("1", "甲", "20201231", std::int64_t{1});
    Tfrm_compare& w = open();
    EXPECT_EQ(w.RzLabel1->text(), QStringLiteral("Vorlen"));
    QWidget* strip = w.RzLabel1->parentWidget();
    // The label's parent strip is grabbed and searched for raised red text within the label's
    // area.
    EXPECT_TRUE(
        vrn::test::ShowsRaisedText(strip->grab().toImage(), w.RzLabel1->geometry(), QColor(0xFF, 0, 0)));
}

} // namespace
