/*
 * Checks how the main window's statement grids turn into lines on the chart. fill lays out a grid
 * the way the main window does. The fixture routes every message box into a list and answers each
 * with IDOK, so errors are recorded instead of shown. Each test fills the balance sheet, income
 * and cash flow grids and calls RebuildChart inside Guarded, as the window's handlers do. It then
 * reads back series titles, points, colours, legend and axis labels through the small helpers.
 * Further tests cover RebuildChartSkippingBadRows, ClearMarks and ToggleChartPanel.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/chart.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_grid.h"
#include "support/chart_pixels.h"
#include "support/text.h"
#include "workbench/statements/statement_chart.h"
#include "workbench/statements/statement_grid.h"

using namespace vrn::platform;
using namespace vrn::statements;
using vrn::test::q;

namespace {

// One grid row for fill. Mark and label are stored verbatim, so a test can put blanks around them.
struct Row {
    const char* mark;
    const char* label;
    std::vector<const char*> cells; // one per date, newest first
};

// A statement grid as the main window holds it: header row with "*", labels in column 0,
// marks in column 1, one column per report date from column 2, newest first.
void fill(TStringGrid& grid, const std::vector<const char*>& dates, const std::vector<Row>& rows)
{
    // One extra row holds the header, so input row r lands in grid row r+1. A row with fewer cells
    // than dates leaves the remaining date columns blank.
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetColCount(kFirstDateColumn + static_cast<int>(dates.size()));
    grid.SetCells(kLabelColumn, 0, q("财报项目"));
    grid.SetCells(kMarkColumn, 0, q("*"));
    for (size_t d = 0; d < dates.size(); ++d)
        grid.SetCells(kFirstDateColumn + static_cast<int>(d), 0, q(dates[d]));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        grid.SetCells(kLabelColumn, row, q(rows[r].label));
        grid.SetCells(kMarkColumn, row, q(rows[r].mark));
        for (size_t d = 0; d < rows[r].cells.size(); ++d)
            grid.SetCells(kFirstDateColumn + static_cast<int>(d), row, q(rows[r].cells[d]));
    }
}

// Series titles in chart order, which the tests compare with the legend.
QStringList titles(TChart& chart)
{
    QStringList out;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        out.append(chart.Series(i)->Title());
    return out;
}

// Points in series order, which is oldest date first.
std::vector<double> values(const TChartSeries& s)
{
    std::vector<double> out;
    for (int i = 0; i < s.Count(); ++i)
        out.push_back(s.YValue(i));
    return out;
}

QStringList labels(const TChartSeries& s)
{
    QStringList out;
    for (int i = 0; i < s.Count(); ++i)
        out.append(s.XLabel(i));
    return out;
}

class StatementChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every box is recorded and answered with OK, so a rebuild that reports an error carries
        // on without a user, and tests can count the boxes.
        SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
    }
    // Clears the hook so that it does not outlive the fixture it captures.
    void TearDown() override { SetMessageBoxHook({}); }

    // As the main window's handlers run it: inside the guard.
    void rebuild()
    {
        Guarded([this] { RebuildChart(chart, balance, income, cashflow); });
    }

    TChart chart;
    TStringGrid balance;
    TStringGrid income;
    TStringGrid cashflow;
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(StatementChart, OneSeriesPerMarkedRowInGridOrderWithTrimmedTitles)
{
    // Only rows whose trimmed mark is + are charted: the blank, * and x marks are not, while " + "
    // is. Titles are the trimmed labels, so four series come out in the order balance, income,
    // cash flow.
    fill(balance, {"20221231", "20211231"},
        {{"", "货币资金", {"1", "2"}}, {"+", "  结算备付金 ", {"3", "4"}}, {"*", "不可画", {"5", "6"}},
            {" + ", "拆出资金", {"7", "8"}}, {"x", "其他", {"9", "10"}}});
    fill(income, {"20221231"}, {{"+", "营业收入", {"11"}}, {"", "营业成本", {"12"}}});
    fill(cashflow, {"20221231"},
        {{"*", "一、经营活动产生的现金流量", {""}}, {"+", "销售商品、提供劳务收到的现金", {"13"}}});
    // Rows are charted from row 1, and what the chart held before goes.
    chart.AddLineSeries(q("stale"))->Add(1, q("x"));

    rebuild();

    EXPECT_TRUE(boxes.empty());
    const QStringList expected{
        q("结算备付金"), q("拆出资金"), q("营业收入"), q("销售商品、提供劳务收到的现金")};
    EXPECT_EQ(titles(chart), expected);
    EXPECT_EQ(chart.LegendTitles(), expected);
    // The n-th series gets palette entry n.
    for (int i = 0; i < chart.SeriesCount(); ++i)
        EXPECT_EQ(chart.Series(i)->SeriesColor(), TChart::PaletteColor(i));

    // Rebuilding again gives the same lines, not twice as many.
    rebuild();
    EXPECT_EQ(titles(chart), expected);
}

TEST_F(StatementChart, PointsRunFromTheOldestDateWithTheTrimmedDateLabels)
{
    // Dates and cells carry blanks, and the cells include an exponent and a large value. Grid
    // columns run newest first, so the series is reversed: points 1234567890123, -2000 and 1.5
    // under 20201231, 20211231 and 20221231.
    fill(
        balance, {" 20221231", "20211231 ", "20201231"}, {{"+", "存货", {" 1.5 ", "-2e3", "1234567890123"}}});
    fill(income, {}, {});
    fill(cashflow, {}, {});

    rebuild();

    ASSERT_EQ(chart.SeriesCount(), 1);
    const TChartSeries& s = *chart.Series(0);
    EXPECT_EQ(values(s), (std::vector<double>{1234567890123.0, -2000.0, 1.5}));
    EXPECT_EQ(labels(s), (QStringList{q("20201231"), q("20211231"), q("20221231")}));
    // The axis shows the labels of the only series.
    EXPECT_EQ(chart.AxisLabels(), labels(s));
}

TEST_F(StatementChart, EmptyDashAndNullChartAsZeroInEveryGrid)
{
    // Blank, dash and null count as zero, with null matched in any case, as "nUlL" shows.
    const char* empties[] = {"", "   ", "-", " - ", "null", "NULL", "Null", "nUlL"};
    TStringGrid* grids[] = {&balance, &income, &cashflow};
    for (int g = 0; g < 3; ++g) {
        for (const char* empty : empties) {
            // Before each case the other grids are reset to one date and no rows, so exactly one
            // series results.
            for (TStringGrid* other : grids)
                fill(*other, {"20221231"}, {});
            fill(*grids[g], {"20221231", "20211231", "20201231"}, {{"+", "项目", {"5", empty, "7"}}});
            rebuild();
            ASSERT_EQ(chart.SeriesCount(), 1) << g << " '" << empty << "'";
            // With cells 5, empty and 7 from newest to oldest, the points are 7, 0 and 5.
            EXPECT_EQ(values(*chart.Series(0)), (std::vector<double>{7, 0, 5})) << g << " '" << empty << "'";
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StatementChart, BadCellEndsTheRebuildAndKeepsTheSeriesFinishedBefore)
{
    // The two balance rows finish first, then the first income row; the second income row fails.
    fill(balance, {"20221231", "20211231"}, {{"+", "货币资金", {"1", "2"}}, {"+", "存货", {"3", "4"}}});
    // The newest date is read last, so the older point of this row was already read.
    fill(income, {"20221231", "20211231"},
        {{"+", "营业收入", {"5", "6"}}, {"+", "营业成本", {" 1,5 ", "8"}}, {"+", "销售费用", {"9", "10"}}});
    fill(cashflow, {"20221231"}, {{"+", "收到的税费返还", {"11"}}});

    rebuild();

    // Exactly one error box is raised, showing the bad text without its blanks and with an error
    // icon.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, q("'1,5' is not a valid floating point value"));
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
    // The bad row gets no series, and nothing after it is charted: neither the third income row
    // nor the cash flow row.
    EXPECT_EQ(titles(chart), (QStringList{q("货币资金"), q("存货"), q("营业收入")}));
    EXPECT_EQ(chart.LegendTitles(), titles(chart));
    // The finished income series holds 6 and then 5, oldest first.
    EXPECT_EQ(values(*chart.Series(2)), (std::vector<double>{6, 5}));
    // The marks stay for the next rebuild.
    EXPECT_EQ(income.Cells(kMarkColumn, 2), q("+"));

    // Once the cell reads as a number, every marked row is charted again.
    income.SetCells(3, 2, q("1.5"));
    income.SetCells(2, 2, q("7"));
    rebuild();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(chart.SeriesCount(), 6);
}

// After a failed load: the row with a cell left unconverted has no line, every other marked
// row of every grid has its own, and nothing is reported.
TEST_F(StatementChart, SkippingBadRowsChartsEveryOtherMarkedRow)
{
    // The balance row holding abc gets no series. The income row holding x has no mark, so it is
    // not charted either way. The leftover series from the previous company is removed.
    fill(balance, {"20221231", "20211231"}, {{"+", "货币资金", {"1", "2"}}, {"+", "存货", {"abc", "4"}}});
    fill(income, {"20221231"}, {{"+", "营业收入", {"5"}}, {"", "营业成本", {"x"}}});
    fill(cashflow, {"20221231"}, {{"+", "收到的税费返还", {"11"}}});
    chart.AddLineSeries(q("上一家企业的"));

    // Unlike RebuildChart, this variant is called outside Guarded and must not throw.
    EXPECT_NO_THROW(RebuildChartSkippingBadRows(chart, balance, income, cashflow));

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(titles(chart), (QStringList{q("货币资金"), q("营业收入"), q("收到的税费返还")}));
    // The points of 货币资金, oldest first: 2, then 1.
    EXPECT_EQ(values(*chart.Series(0)), (std::vector<double>{2, 1}));
    EXPECT_EQ(chart.LegendTitles(), titles(chart));
}

TEST_F(StatementChart, LinesWithoutPointsLeaveNoDatesOfTheCompanyBefore)
{
    // The chart is sized and shown so that AxisLabelRuns can find the dates as drawn on screen,
    // not only as stored.
    chart.resize(700, 243);
    chart.show();
    fill(balance, {"20221231", "20211231", "20201231"}, {{"+", "货币资金", {"1", "2", "3"}}});
    fill(income, {}, {});
    fill(cashflow, {}, {});
    rebuild();
    ASSERT_EQ(vrn::test::AxisLabelRuns(chart).size(), 3u);

    // The next company has no balance sheet: its line has no points, and no dates show.
    fill(balance, {}, {{"+", "货币资金", {}}});
    rebuild();
    EXPECT_EQ(chart.LegendTitles(), QStringList{q("货币资金")});
    EXPECT_TRUE(chart.ShownAxisLabels().isEmpty());
    EXPECT_TRUE(vrn::test::AxisLabelRuns(chart).empty());
}

TEST_F(StatementChart, GridWithoutDatesGivesALegendEntryWithoutPoints)
{
    // A marked row in a grid without dates still gets a series and a legend entry, with zero
    // points. The axis takes its dates from the income grid.
    fill(balance, {}, {{"+", "货币资金", {}}});
    fill(income, {"20221231", "20211231"}, {{"+", "营业收入", {"1", "2"}}});
    fill(cashflow, {}, {});

    rebuild();

    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(chart.Series(0)->Count(), 0);
    EXPECT_EQ(chart.Series(1)->Count(), 2);
    EXPECT_EQ(chart.LegendTitles(), (QStringList{q("货币资金"), q("营业收入")}));
    EXPECT_EQ(chart.AxisLabels(), (QStringList{q("20211231"), q("20221231")}));
}

TEST_F(StatementChart, GridsWithDifferentDatesShareCategoryPositionsByOrder)
{
    fill(balance, {"20221231", "20220630", "20211231"}, {{"+", "货币资金", {"1", "2", "3"}}});
    fill(income, {"20221231", "20211231"}, {{"+", "营业收入", {"4", "5"}}});
    fill(cashflow, {}, {});

    rebuild();

    ASSERT_EQ(chart.SeriesCount(), 2);
    // The income line's oldest point sits at position 0 under the balance sheet's oldest date.
    EXPECT_EQ(labels(*chart.Series(1)), (QStringList{q("20211231"), q("20221231")}));
    // The axis uses the three balance-sheet dates. The two income points take positions 0 and 1 by
    // order, so the income point dated 20221231 stands under 20220630.
    EXPECT_EQ(chart.AxisLabels(), (QStringList{q("20211231"), q("20220630"), q("20221231")}));
}

TEST_F(StatementChart, ClearRemovesEveryMarkAndEmptiesTheChart)
{
    chart.resize(700, 243);
    chart.show();
    fill(balance, {"20221231", "20211231"}, {{"+", "货币资金", {"1", "5"}}, {"", "存货", {"2", "6"}}});
    fill(income, {"20221231"}, {{"+", "营业收入", {"3"}}});
    fill(cashflow, {"20221231"},
        {{"*", "一、经营活动产生的现金流量", {""}}, {" + ", "收到的税费返还", {"4"}},
            {"*", "二、投资", {""}}});
    rebuild();
    ASSERT_EQ(chart.SeriesCount(), 3);
    ASSERT_EQ(vrn::test::AxisLabelRuns(chart).size(), 2u); // both dates are drawn

    // Blanks the mark of every data row, including the * rows, keeps the header's *, and removes
    // every series.
    ClearMarks(chart, balance, income, cashflow);

    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_TRUE(chart.LegendTitles().isEmpty());
    EXPECT_TRUE(vrn::test::AxisLabelRuns(chart).empty()) << "no date of the lines cleared stays drawn";
    for (TStringGrid* grid : {&balance, &income, &cashflow}) {
        EXPECT_EQ(grid->Cells(kMarkColumn, 0), q("*"));
        for (int row = 1; row < grid->RowCount(); ++row)
            EXPECT_EQ(grid->Cells(kMarkColumn, row), QString()) << row;
    }
    // Labels and values are left alone, and a rebuild now charts nothing.
    EXPECT_EQ(balance.Cells(kLabelColumn, 1), q("货币资金"));
    // Column 2, row 2 of the cash flow grid holds the value of the row whose mark was " + ".
    EXPECT_EQ(cashflow.Cells(2, 2), q("4"));
    rebuild();
    EXPECT_EQ(chart.SeriesCount(), 0);
}

// Records the order in which the watched widgets are hidden and shown.
class VisibilityLog : public QObject {
public:
    std::vector<std::string> log;

protected:
    // Returns false so the events still reach the widgets. Only Hide and Show are logged, under
    // each object's name.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Show)
            log.push_back(
                watched->objectName().toStdString() + (e->type() == QEvent::Hide ? " hide" : " show"));
        return false;
    }
};

TEST_F(StatementChart, HideAndShowSwapTheCaptionAndKeepTheSeries)
{
    QWidget area;
    // Declared after area, so it is destroyed first and takes the chart out of the panel before
    // area deletes its children.
    struct Unparent {
        TChart& chart;
        ~Unparent() { chart.setParent(nullptr); } // the fixture owns the chart
    } unparent{chart};
    auto* layout = new QVBoxLayout(&area);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panel"));
    auto* splitter = new QWidget;
    splitter->setObjectName(QStringLiteral("splitter"));
    auto* button = new QPushButton(q("隐藏图形"));
    layout->addWidget(panel);
    layout->addWidget(splitter);
    layout->addWidget(button);
    chart.setParent(panel);
    // The click runs the toggle inside Guarded, as the main window's handlers do.
    QObject::connect(button, &QPushButton::clicked,
        [&] { Guarded([&] { ToggleChartPanel(*button, *panel, splitter); }); });
    area.show();
    VisibilityLog events;
    panel->installEventFilter(&events);
    splitter->installEventFilter(&events);

    fill(balance, {"20221231"}, {{"+", "货币资金", {"1"}}});
    fill(income, {"20221231"}, {});
    fill(cashflow, {"20221231"}, {});
    rebuild();

    // Hiding goes panel first, then splitter, and the series stay on the hidden chart.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), q("显示图形"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(splitter->isVisible());
    EXPECT_EQ(events.log, (std::vector<std::string>{"panel hide", "splitter hide"}));
    EXPECT_EQ(chart.SeriesCount(), 1);

    // Marks set while hidden are charted as usual and show with the chart.
    income.SetRowCount(2);
    income.SetCells(kLabelColumn, 1, q("营业收入"));
    income.SetCells(kMarkColumn, 1, q("+"));
    rebuild();
    EXPECT_EQ(chart.SeriesCount(), 2);

    events.log.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), q("隐藏图形"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(splitter->isVisible());
    // Showing runs in the opposite order, splitter then panel, and the shown chart holds both
    // series.
    EXPECT_EQ(events.log, (std::vector<std::string>{"splitter show", "panel show"}));
    EXPECT_EQ(titles(chart), (QStringList{q("货币资金"), q("营业收入")}));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
