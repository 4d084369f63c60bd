/*
 * Drives the model library's indicator window through its public members and checks what it
 * computes and draws. The fixture writes income statement rows into a temporary program folder and
 * builds a fresh window per test with open, which sets folder, skin and stock code before anything
 * is shown. openShown then shows the window, which is when the computation runs. pick, valueGrid
 * and bars choose a report type and read the results, the grid holding dates in row 0 and
 * percentages in row 1. Later tests check pixels, pane sizes, and keyboard and caption-button
 * behaviour inside the modal run.
 */
#include <QApplication>
#include <QChart>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "model/indicator_window.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/chart.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"
#include "skin/frame_parts.h"
#include "support/button_keys.h"
#include "support/caption_clicks.h"
#include "support/chart_pixels.h"
#include "support/eventually.h"
#include "support/figure_gap.h"
#include "support/program_folder.h"
#include "support/raised_text.h"
#include "support/screen_run.h"
#include "support/skin_fixture.h"
#include "support/text.h"
#include "support/when_shown.h"

using vrn::platform::SqlValue;
using vrn::statements::StatementKind;
using vrn::test::MessageBoxRecorder;
using vrn::test::ProgramFolder;

namespace {

using vrn::test::q;

// Builds the six income fields the indicator reads, keyed by their column names. The expected
// percentages in SetUp are the sum of the last four divided by revenue minus cost: 50 + 30 + 10 +
// 10 = 100 over 1000 - 600 = 400 gives 25.00%, and 50 over 1000 - 500 = 500 gives 10.00%.
std::map<std::string, SqlValue> inputs(double r, double c, double s, double a, double d, double f)
{
    return {
        {"营业收入", r}, {"营业成本", c}, {"销售费用", s}, {"管理费用", a}, {"研发费用", d}, {"财务费用", f}};
}

// Each test gets its own program folder and message-box recorder. window_ owns the window under
// test, so a test can drop it and open another, as NoRowsKeepsTheTitleAndShowsOneEmptyBar does.
class ModelWindowTest : public ::testing::Test {
protected:
    // Stock 000001 gets two annual reports, one first-quarter report and one row of type 07, so
    // the report-type filter has rows to leave out. 000002 adds a second company whose 20221231
    // row never appears among 000001's dates.
    void SetUp() override
    {
        // Points the platform's executable path into the temporary folder for the whole test;
        // TearDown clears it again.
        vrn::platform::SetExecutablePathForTesting(folder_.Path() + "vrn_main");
        folder_.InsertRow(StatementKind::Income, "000001", "平安银行", "20201231", "年报", "",
            inputs(1000, 600, 50, 30, 10, 10)); // 25.00%
        folder_.InsertRow(StatementKind::Income, "000001", "平安银行", "20191231", "年报", "",
            inputs(1000, 1200, 100, 0, 0, 0)); // -50.00%
        // Zero revenue yields 0.00% here, although cost and expenses are not zero.
        folder_.InsertRow(StatementKind::Income, "000001", "平安银行", "20210331", "一季报", "",
            inputs(0, 600, 50, 30, 10, 10)); // 0.00%
        folder_.InsertRow(StatementKind::Income, "000001", "平安银行", "20210731", "07", "",
            inputs(1000, 500, 50, 0, 0, 0)); // 10.00%
        folder_.InsertRow(
            StatementKind::Income, "000002", "万科A", "20221231", "年报", "", inputs(1000, 900, 50, 0, 0, 0));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the executable path still points into the folder,
        // and only then is the path cleared.
        window_.reset();
        vrn::platform::SetExecutablePathForTesting({});
    }

    // Creates the window without showing it and sets its folder, skin number and stock code.
    // Nothing is read from the database until it is shown, as CreationFillsTheListAndNothingElse
    // checks. Assigning window_ destroys any previous window.
    Tfrm_model& open(const char* code = "000001", const char* skin = "1")
    {
        window_ = std::make_unique<Tfrm_model>();
        window_->ProgramDir = folder_.Path();
        window_->SkinNo = QString::fromLatin1(skin);
        window_->StockCode = q(code);
        return *window_;
    }
    // Shows the window and waits for it to settle, which computes the default annual type. The
    // chart is then refreshed so that bars() and the pixel checks see the drawn series.
    Tfrm_model& openShown(const char* code = "000001", const char* skin = "1")
    {
        open(code, skin);
        EXPECT_TRUE(vrn::test::ShowSettled(*window_));
        window_->Chart1->Refresh();
        return *window_;
    }
    // The user picks a report type in the drop-down list.
    void pick(const char* type)
    {
        // Looks the type up by its text, so a type missing from the list fails the test instead of
        // selecting index -1.
        const int index = window_->vrn_data_type->findText(q(type));
        ASSERT_GE(index, 0);
        // The index is set first, then activated is emitted by hand with the same index, as a
        // choice in the list would emit it. The chart is refreshed afterwards so bars() reads the
        // new series.
        window_->vrn_data_type->SetItemIndex(index);
        Q_EMIT window_->vrn_data_type->activated(index);
        window_->Chart1->Refresh();
    }
    // Reads the data grid column by column as (date, value) pairs from rows 0 and 1. An empty
    // result still has one column, read as two empty strings.
    std::vector<std::pair<QString, QString>> valueGrid() const
    {
        std::vector<std::pair<QString, QString>> cells;
        for (int c = 0; c < window_->sg_data->ColCount(); ++c)
            cells.emplace_back(window_->sg_data->Cells(c, 0), window_->sg_data->Cells(c, 1));
        return cells;
    }
    // Returns the single series as (label, value) pairs in drawing order. With no series, or more
    // than one, it returns an empty list, so a test that expects bars fails.
    std::vector<std::pair<QString, double>> bars() const
    {
        std::vector<std::pair<QString, double>> out;
        if (window_->Chart1->SeriesCount() != 1)
            return out;
        const auto* s = window_->Chart1->Series(0);
        for (int i = 0; i < s->Count(); ++i)
            out.emplace_back(s->XLabel(i), s->YValue(i));
        return out;
    }

    ProgramFolder folder_;
    MessageBoxRecorder boxes_;
    std::unique_ptr<Tfrm_model> window_;
};

using Cells = std::vector<std::pair<QString, QString>>;
using Bars = std::vector<std::pair<QString, double>>;

// Before showing, only the indicator list and the fixed texts are filled: the data grid holds one
// empty column, the chart has no series, and the report type starts on 年报.
TEST_F(ModelWindowTest, CreationFillsTheListAndNothingElse)
{
    Tfrm_model& w = open();
    EXPECT_EQ(w.windowTitle(), q("专项指标分析"));
    EXPECT_EQ(w.sg_model->RowCount(), 1);
    EXPECT_EQ(w.sg_model->ColCount(), 1);
    EXPECT_EQ(w.sg_model->FixedRows(), 0);
    EXPECT_EQ(w.sg_model->FixedCols(), 0);
    EXPECT_EQ(w.sg_model->Cells(0, 0), q("期间费用率与毛利率比值"));
    EXPECT_EQ(w.sg_model->Row(), 0);
    EXPECT_EQ(w.label_title->text(), q("当前股票："));
    EXPECT_EQ(
        w.vrn_data_type->Items(), (QStringList{q("全部"), q("一季报"), q("半年报"), q("三季报"), q("年报")}));
    EXPECT_EQ(w.vrn_data_type->Text(), q("年报"));
    EXPECT_EQ(w.sg_data->RowCount(), 2);
    EXPECT_EQ(w.sg_data->FixedRows(), 1);
    EXPECT_EQ(valueGrid(), (Cells{{QString(), QString()}}));
    EXPECT_EQ(w.Chart1->SeriesCount(), 0);
    EXPECT_EQ(w.RzProgressStatus1->value(), 0);
    EXPECT_EQ(w.Button1->text(), q("关闭"));
    EXPECT_TRUE(boxes_.boxes.empty());
}

// Only the two 年报 rows of 000001 count. The grid lists the newest date first, while the chart puts
// the oldest on the left.
TEST_F(ModelWindowTest, ShowingComputesTheAnnualReports)
{
    Tfrm_model& w = openShown();
    EXPECT_EQ(w.label_title->text(), q("股票名称：平安银行  指标名称：期间费用率与毛利率比值"));
    EXPECT_EQ(w.RzMemo1->toPlainText(),
        q("期间费用率与毛利率比值，用于分析成本控制能力，参考值为：>40%成本控制一般，>60%控制较差。"));
    EXPECT_EQ(valueGrid(), (Cells{{q("20201231"), q("25.00%")}, {q("20191231"), q("-50.00%")}}));
    // Oldest on the left, no legend entry.
    EXPECT_EQ(bars(), (Bars{{q("20191231"), -50}, {q("20201231"), 25}}));
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    EXPECT_EQ(w.Chart1->Series(0)->Title(), q("期间费用率与毛利率比值"));
    EXPECT_FALSE(w.Chart1->Series(0)->ShowInLegend());
    EXPECT_TRUE(w.Chart1->LegendTitles().isEmpty());
    EXPECT_EQ(w.Chart1->AxisLabels(), (QStringList{q("20191231"), q("20201231")}));
    EXPECT_TRUE(boxes_.boxes.empty());
}

// Each pick empties the grid before refilling it, so 一季报 leaves one column, not the four left over
// from 全部. 全部 also takes in the row of type 07.
TEST_F(ModelWindowTest, ReportTypeChangeRecomputesFromAnEmptyGrid)
{
    Tfrm_model& w = openShown();
    pick("全部");
    EXPECT_EQ(valueGrid(),
        (Cells{{q("20210731"), q("10.00%")}, {q("20210331"), q("0.00%")}, {q("20201231"), q("25.00%")},
            {q("20191231"), q("-50.00%")}}));
    EXPECT_EQ(bars().size(), 4u);
    EXPECT_EQ(w.Chart1->SeriesCount(), 1);
    pick("一季报");
    EXPECT_EQ(valueGrid(), (Cells{{q("20210331"), q("0.00%")}}));
    EXPECT_EQ(bars(), (Bars{{q("20210331"), 0}}));
}

TEST_F(ModelWindowTest, NoRowsKeepsTheTitleAndShowsOneEmptyBar)
{
    // 三季报 matches none of 000001's rows. The grid is left with one empty column and the chart with
    // one bar that has an empty label and a value of 0.
    Tfrm_model& w = openShown("000001");
    pick("三季报");
    // The title keeps the company of the last computation that found rows.
    EXPECT_EQ(w.label_title->text(), q("股票名称：平安银行  指标名称：期间费用率与毛利率比值"));
    EXPECT_EQ(valueGrid(), (Cells{{QString(), QString()}}));
    EXPECT_EQ(bars(), (Bars{{QString(), 0}}));

    // A stock with no rows at all never gets a name, so its title keeps the text it had at
    // creation.
    window_.reset();
    Tfrm_model& other = openShown("999999");
    EXPECT_EQ(other.label_title->text(), q("当前股票："));
    EXPECT_EQ(valueGrid(), (Cells{{QString(), QString()}}));
    EXPECT_EQ(bars(), (Bars{{QString(), 0}}));
}

TEST_F(ModelWindowTest, DatabaseFailureIsReportedAndTheWindowStaysUsable)
{
    Tfrm_model& w = openShown();
    ASSERT_EQ(bars().size(), 2u);
    // Deleting the database makes the next computation fail. The test checks that one box names
    // the file and that the failed attempt did not create a new file.
    ASSERT_EQ(std::remove(folder_.DatabasePath().c_str()), 0);
    pick("全部");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_TRUE(boxes_.boxes[0].text.contains(QStringLiteral("vrndb.db3")))
        << boxes_.boxes[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    // The grid was emptied before the failure; the chart was not redrawn.
    EXPECT_EQ(valueGrid(), (Cells{{QString(), QString()}}));
    EXPECT_EQ(bars().size(), 2u);
    // The file was not created by the attempt.
    EXPECT_FALSE(vrn::platform::FileExists(folder_.DatabasePath()));
}

// Runs of columns of the chart's plot that hold the bars' own colour, left to right.
std::vector<std::pair<int, int>> barRuns(vrn::platform::TChart& chart)
{
    // A column counts as bar when any of its pixels has exactly the series colour. Neighbouring
    // columns merge, so columns 10, 11, 12 and 15 give the runs (10, 12) and (15, 15).
    chart.Refresh();
    // RGB32 makes pixel() return opaque RGB values, comparable with the series colour's rgb().
    const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb colour = chart.Series(0)->SeriesColor().rgb();
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool bar = false;
        for (int y = 0; y < image.height() && !bar; ++y)
            bar = image.pixel(x, y) == colour;
        if (!bar)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

TEST_F(ModelWindowTest, WithSeventyReportDatesTheLastDateAndTheLastBarShowWhole)
{
    const char* const quarters[] = {"0331", "0630", "0930", "1231"};
    const char* const types[] = {"一季报", "半年报", "三季报", "年报"};
    // i = 0 gives q = 2 and the year 2024 - 70 / 4 = 2007, so 20070930. i = 69 gives q = 3 and
    // 2024 - 1 / 4 = 2024. The year only turns when q comes back to 1, so no date repeats. Selling
    // expenses of 50 + i make every value different.
    for (int i = 0; i < 70; ++i) {
        const int q = (i + 2) % 4; // the last one is 20241231
        const int year = 2024 - (69 - i + 1) / 4;
        folder_.InsertRow(StatementKind::Income, "000009", "多期公司", std::to_string(year) + quarters[q],
            types[q], "", inputs(1000, 600, 50 + i, 30, 10, 10));
    }
    Tfrm_model& w = openShown("000009");
    pick("全部");
    ASSERT_EQ(bars().size(), 70u);
    ASSERT_EQ(bars().back().first, q("20241231"));
    // As shown, and as large as the window is when it runs maximised on a small screen.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "as shown");
        if (large) {
            const int before = w.Chart1->width();
            // The wait ends once the chart has actually grown past its shown width, or fails after
            // five seconds.
            w.resize(1366, 740);
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.Chart1->width() > before; }, 5000));
        }
        QTest::qWait(50); // Qt Charts lays the new size out
        const QStringList shown = w.Chart1->ShownAxisLabels();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.back(), q("20241231"));
        const auto labels = vrn::test::AxisLabelRuns(*w.Chart1);
        // Each label's ink may be one pixel narrower than the text's measured width, to allow for
        // rounding, but no narrower, so a clipped label fails. The last label must also end before
        // the chart's final pixel column.
        ASSERT_EQ(labels.size(), static_cast<size_t>(shown.size()));
        const int textWidth = vrn::test::TextInkWidth(
            w.Chart1->QtChart()->axes(Qt::Horizontal).at(0)->labelsFont(), q("20241231"));
        // Every label is as wide as the whole text, the last one too, and inside the chart.
        for (const auto& [first, last] : labels)
            EXPECT_GE(last - first + 1, textWidth - 1) << first;
        EXPECT_LT(labels.back().second, w.Chart1->width() - 1);

        // All 70 bars must appear as separate runs, each within one pixel of the first bar's
        // width. The last bar must end left of the plot area's right edge, so it is not cut off.
        const auto runs = barRuns(*w.Chart1);
        ASSERT_EQ(runs.size(), 70u);
        const int barWidth = runs.front().second - runs.front().first;
        for (const auto& [first, last] : runs)
            EXPECT_NEAR(last - first, barWidth, 1) << first;
        EXPECT_LT(runs.back().second, w.Chart1->QtChart()->plotArea().right());
    }
}

// Indicator values that only just fill their column, and values that only just do not,
// stand apart from each other, as do the dates above them.
TEST_F(ModelWindowTest, NeighbouringFiguresStandApart)
{
    const QFontMetricsF metrics(vrn::platform::GridCellFont());
    // With a revenue of 1 and no cost the indicator is the selling expenses, shown times 100.
    const std::vector<QString> figures
        = vrn::test::FiguresAround(metrics, 68 - metrics.horizontalAdvance(u'%'), 10, true);
    // One annual report per figure, dated one year further back each time from 20231231. The
    // newest, figures.front(), therefore lands in grid column 0, as the next assertion checks.
    for (size_t i = 0; i < figures.size(); ++i)
        folder_.InsertRow(StatementKind::Income, "000009", "多期公司", std::to_string(2023 - i) + "1231",
            "年报", "", inputs(1, 0, figures[i].toDouble() / 100, 0, 0, 0));
    Tfrm_model& w = openShown("000009");
    ASSERT_EQ(w.sg_data->ColCount(), static_cast<int>(figures.size()));
    ASSERT_EQ(w.sg_data->Cells(0, 1), figures.front() + u'%');
    // Measures the blank between neighbouring figures in rows 0 and 1 and requires at least 4
    // pixels for every pair. The scale is traced because the same test is rerun at 1.5.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(testing::Message() << when << ", scale " << w.sg_data->devicePixelRatio());
        const std::vector<vrn::test::SeenGap> gaps = vrn::test::NeighbourGaps(*w.sg_data, {0, 1});
        EXPECT_GE(gaps.size(), figures.size() - 1);
        for (const auto& g : gaps)
            EXPECT_GE(g.gap, 4) << "row " << g.row << ": '" << w.sg_data->Cells(g.left, g.row).toStdString()
                                << "' and '" << w.sg_data->Cells(g.right, g.row).toStdString() << "'";
    };
    // The columns are as wide as the widest value needs.
    EXPECT_GT(w.sg_data->ColWidths(0), 70);
    EXPECT_EQ(vrn::test::FiguresNotDrawnWhole(*w.sg_data, {1}), std::vector<std::string>{});
    check("as opened");
    // Dragged back as narrow as they open for small values, the widest show as "#".
    for (int col = 0; col < w.sg_data->ColCount(); ++col)
        w.sg_data->SetColWidths(col, 70);
    // At 70 pixels some values no longer fit and are drawn as '#', and the gap check must still
    // hold.
    EXPECT_NE(vrn::test::FiguresNotDrawnWhole(*w.sg_data, {1}), std::vector<std::string>{});
    check("narrowed");
}

TEST(ModelWindowScaleTest, NeighbouringFiguresStandApartAtScaleOneAndAHalf)
{
    // Reruns the test above at scale 1.5 and passes only if it passes there.
    EXPECT_TRUE(vrn::test::PassesAtScale("ModelWindowTest.NeighbouringFiguresStandApart", "1.5"));
}

TEST_F(ModelWindowTest, SelectionColourFollowsTheSkinNumber)
{
    const struct {
        const char* skin;
        QColor colour;
    } cases[] = {
        {"1", QColor(0x87, 0xC9, 0xF4)},
        {"2", QColor(0x64, 0x97, 0xCF)},
        {"3", QColor(0xC0, 0xDC, 0xC0)},
        {"7", QColor(0x87, 0xC9, 0xF4)},
    };
    // Skin 7 expects the same colour as skin 1. The colour is sampled 3 pixels inside the cell's
    // right edge at its vertical centre, multiplied by the image's device pixel ratio so it hits
    // the same spot on scaled screens.
    for (const auto& c : cases) {
        Tfrm_model& w = openShown("000001", c.skin);
        // A second row shows what an unselected row looks like.
        w.sg_model->SetRowCount(2);
        w.sg_model->SetCells(0, 1, q("第二行"));
        const QImage img = w.sg_model->viewport()->grab().toImage();
        const QRect selected = w.sg_model->CellRect(0, 0);
        const QRect other = w.sg_model->CellRect(0, 1);
        ASSERT_FALSE(selected.isEmpty());
        const qreal dpr = img.devicePixelRatio();
        auto at = [&](const QRect& r) {
            return img.pixelColor(
                static_cast<int>((r.right() - 3) * dpr), static_cast<int>(r.center().y() * dpr));
        };
        EXPECT_EQ(at(selected), c.colour) << c.skin;
        EXPECT_EQ(at(other), QColor(Qt::white)) << c.skin;

        // The data grid's first date cell must stay white under every skin.
        const QImage data = w.sg_data->viewport()->grab().toImage();
        const QRect dateCell = w.sg_data->CellRect(0, 0);
        EXPECT_EQ(data.pixelColor(static_cast<int>((dateCell.left() + 2) * dpr),
                      static_cast<int>(dateCell.center().y() * dpr)),
            QColor(Qt::white));
        // Dropped before the next case, so each skin gets a fresh window.
        window_.reset();
    }
}

TEST_F(ModelWindowTest, PanesKeepTheirSizesAndTheChartHasNoEmptyLegendBand)
{
    Tfrm_model& w = openShown();
    w.resize(1200, 800);
    w.Chart1->Refresh();
    // The panes take their places once the new size has come back from the window system.
    vrn::test::Eventually([&] {
        return w.size() == QSize(1200, 800)
            && w.Chart1->height() + 3 + w.Panel_data->height() + w.sg_data->height() == w.Splitter2->height()
            && w.Chart1->QtChart()->plotArea().right() > w.Chart1->width() - 40;
    });
    EXPECT_EQ(w.Panel_top->height(), 41);
    EXPECT_EQ(w.Panel_bottom->height(), 47);
    EXPECT_EQ(w.sg_model->width(), 220);
    EXPECT_EQ(w.Splitter2->handleWidth(), 3);
    EXPECT_EQ(w.Panel_data->height(), 88);
    EXPECT_EQ(w.RzLabel1->parentWidget()->height(), 32);
    EXPECT_EQ(w.sg_data->height(), 58);
    EXPECT_EQ(w.Button1->size(), QSize(78, 28));
    // The close button ends 10 pixels from the bottom panel's right edge.
    EXPECT_EQ(w.Panel_bottom->width() - w.Button1->geometry().right() - 1, 10);
    // The progress pane is never advanced.
    EXPECT_EQ(w.RzProgressStatus1->value(), 0);
    EXPECT_EQ(w.RzProgressStatus1->text(), q("0%"));
    EXPECT_EQ(w.RzLabel2->text(), q("指标计算进度："));
    // The chart takes the height the others leave, and its bars the whole width: the legend
    // lists no entry, so it keeps no band.
    EXPECT_EQ(w.Chart1->height() + 3 + w.Panel_data->height() + w.sg_data->height(), w.Splitter2->height());
    // A plot that reaches within 40 pixels of the chart's right edge shows that no empty legend
    // band takes up space.
    EXPECT_GT(w.Chart1->QtChart()->plotArea().right(), w.Chart1->width() - 40);
}

TEST_F(ModelWindowTest, TheProductLabelHasRaisedRedText)
{
    Tfrm_model& w = openShown();
    EXPECT_EQ(w.RzLabel3->text(), q("Vorlen"));
    EXPECT_EQ(w.RzLabel3->font().pixelSize(), 19);
    EXPECT_TRUE(vrn::test::ShowsRaisedText(
        w.Panel_bottom->grab().toImage(), w.RzLabel3->geometry(), QColor(0xFF, 0x00, 0x00)));
}

TEST_F(ModelWindowTest, SelectCellRemembersTheRowWithinTheList)
{
    Tfrm_model& w = open();
    bool can = false;
    // Row 5 lies past the one-row list; the selection is still allowed, but SelRowModel stays 0.
    // Once the list has three rows, row 2 is kept as asked.
    w.sg_modelSelectCell(0, 5, can);
    EXPECT_TRUE(can);
    EXPECT_EQ(w.SelRowModel, 0);
    w.sg_model->SetRowCount(3);
    w.sg_modelSelectCell(0, 2, can);
    EXPECT_EQ(w.SelRowModel, 2);
}

TEST_F(ModelWindowTest, ClickOnAnotherRowComputesNothing)
{
    // Selecting a second row and clicking must not recompute. The cleared memo stays empty and the
    // grid keeps the two annual columns from showing, even with the type moved to index 0.
    Tfrm_model& w = openShown();
    w.sg_model->SetRowCount(2);
    ASSERT_TRUE(w.sg_model->SetRow(1));
    w.RzMemo1->clear();
    w.vrn_data_type->SetItemIndex(0);
    w.sg_modelClick();
    EXPECT_TRUE(w.RzMemo1->toPlainText().isEmpty());
    EXPECT_EQ(valueGrid().size(), 2u);
}

TEST_F(ModelWindowTest, CloseButtonEndsTheModalRun)
{
    Tfrm_model& w = open();
    bool sawWindow = false;
    // The zero-delay timer fires inside the loop that ShowModal starts, so the window is already
    // shown and maximised when the button is clicked. ShowModal returning proves that the click
    // ended the loop.
    QTimer::singleShot(0, &w, [&] {
        sawWindow = w.isVisible() && w.isMaximized();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    });
    w.ShowModal();
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(w.isVisible());
    // Closing leaves the computed results in the grid.
    EXPECT_EQ(valueGrid().size(), 2u);
}

// A focused 关闭 ends the modal run on Enter, Return and Space alike.
TEST_F(ModelWindowTest, TheFocusedCloseButtonAnswersTheKeys)
{
    // A new window is opened for each key, because the previous one was closed.
    for (const vrn::test::KeyCase& k : vrn::test::kButtonKeys) {
        SCOPED_TRACE(k.what);
        Tfrm_model& w = open();
        bool closed = false;
        vrn::test::WhenShown([&](QWidget* top) { return top == &w; },
            [&](QWidget*) {
                w.activateWindow();
                if (!QTest::qWaitForWindowActive(&w, vrn::test::kWindowSystemTimeoutMs)) {
                    ADD_FAILURE() << "the window did not become active";
                    w.close();
                    return;
                }
                w.Button1->setFocus();
                if (vrn::test::Eventually([&] { return QApplication::focusWidget() == w.Button1; }))
                    vrn::test::PressOnFocus(k);
                // closed is read before the fallback close, so only the key press counts. The
                // fallback ends the modal run even if the key did nothing.
                closed = !w.isVisible();
                w.close();
            });
        w.ShowModal();
        EXPECT_TRUE(closed);
    }
}

// The window opens maximised; its restore button gives it the place it was made with, centred
// at its size, with or without a window manager: the place is recorded before the first show.
TEST_F(ModelWindowTest, RestoreButtonGivesTheMaximisedOpeningItsNormalPlace)
{
    vrn::test::WithAndWithoutWindowManager([&] {
        Tfrm_model& w = open();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Before its first show, the window already sits centred in the screen's available area.
        ASSERT_EQ(w.geometry().center(), area.center());
        // On a screen smaller than the window (the offscreen one), that place on the screen.
        const QRect normal = vrn::skin::KeptInside(w.geometry(), area);
        bool maximised = false;
        bool restored = false;
        QRect seen;
        vrn::test::WhenShown([&](QWidget* top) { return top == &w; },
            [&](QWidget*) {
                maximised = vrn::test::Eventually(
                    [&] { return w.isMaximized() && w.geometry() == vrn::test::MaximisedPlace(w); });
                // The click lands on the caption 48 pixels in from the right edge, where the
                // restore button is expected. Restoring must give back exactly the recorded normal
                // place.
                if (maximised && vrn::test::ClickAt(w, QPoint(w.width() - 48, 10)))
                    restored
                        = vrn::test::Eventually([&] { return !w.isMaximized() && w.geometry() == normal; });
                // Records the final geometry so that a failure prints where the window ended up.
                seen = w.geometry();
                w.close();
            });
        w.ShowModal();
        EXPECT_TRUE(maximised);
        EXPECT_TRUE(restored) << ::testing::PrintToString(seen);
    });
}

// Opened maximised and restored by its button, the window lies inside the screen with its
// caption and 关闭 in reach, on small and scaled screens, with and without a window manager.
TEST_F(ModelWindowTest, RestoredItLiesInsideTheScreen)
{
    // Outside a screen run, the test only launches itself on small screens and reports whether
    // those runs passed. The body below runs inside those runs.
    if (!vrn::test::InScreenRun()) {
        EXPECT_TRUE(vrn::test::PassesOnSmallScreens("ModelWindowTest.RestoredItLiesInsideTheScreen"));
        return;
    }
    vrn::test::WithAndWithoutWindowManager([&] {
        Tfrm_model& w = open();
        vrn::test::WhenShown([&](QWidget* top) { return top == &w; },
            [&](QWidget*) {
                EXPECT_TRUE(vrn::test::Eventually(
                    [&] { return w.isMaximized() && w.geometry() == vrn::test::MaximisedPlace(w); }));
                EXPECT_TRUE(vrn::test::InReach(*w.Button1));
                if (vrn::test::RestoreByItsButton(w)) {
                    EXPECT_TRUE(vrn::test::EventuallyInsideTheScreen(w));
                    EXPECT_TRUE(vrn::test::InReach(*w.Button1));
                } else {
                    ADD_FAILURE() << "not restored";
                }
                w.close();
            });
        w.ShowModal();
    });
}

} // namespace
