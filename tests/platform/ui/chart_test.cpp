/*
 * Tests TChart and its line and bar series: values and labels kept by index, palette colours,
 * legend entries, the category and value axes, reuse of Qt series across rebuilds, and what
 * reaches the screen. Points are added through the series. The chart passes them on to its Qt
 * series on Refresh, or later from the event loop, so every check on Qt objects first calls
 * Refresh, processes events, or waits with Eventually or qWaitFor. On-screen checks compare
 * grabbed or displayed pixels, and use helpers that read the axis label runs and the value axis
 * labels.
 */
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "platform/ui/chart.h"
#include "support/chart_pixels.h"
#include "support/eventually.h"
#include "support/screen_pixels.h"
#include "support/text.h"

using namespace vrn::platform;
using vrn::test::q;

namespace {

QLineSeries* lineView(TChart& chart, int i)
{
    // value(i) gives null for a missing index, and qobject_cast gives null for a Qt series of
    // another kind, so callers can assert on null.
    return qobject_cast<QLineSeries*>(chart.QtChart()->series().value(i));
}

// Pixels of the grabbed chart that have exactly this colour.
int pixelsOf(TChart& chart, const QColor& color)
{
    // The widget is rendered off screen and converted to RGB32 so that rgb() ignores alpha. Only
    // exact colour matches count, so antialiased edge pixels are left out.
    const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)).rgb() == color.rgb();
    return n;
}

// The series is filled before it is added to the chart. Labels are consecutive numbers, one per
// value, so every point gets a distinct label.
void addLine(TChart& chart, const char* title, std::initializer_list<double> values)
{
    auto series = std::make_unique<TLineSeries>();
    series->SetTitle(q(title));
    // Each call restarts from the same first label, so two charts built the same way get identical
    // axes.
    int date = 20200331;
    for (double v : values)
        series->Add(v, QString::number(date++));
    chart.AddSeries(std::move(series));
}

// A chart that was changed, shown beside one that only ever had its final lines: once both
// are drawn the display must show the same pixels for both.
class ChartOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (TChart* c : {&changed, &fresh}) {
            // Both charts get the same size and no frame, so their displayed images can be
            // compared pixel for pixel. They are 330 high, placed at 0 and 360, so they never
            // overlap.
            c->setWindowFlag(Qt::FramelessWindowHint);
            c->resize(520, 330);
        }
        changed.move(0, 0);
        fresh.move(0, 360);
        changed.show();
        fresh.show();
        // Waiting for exposure makes sure OnScreen reads windows that have really been drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&changed));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    }
    // The line drawn in the first palette colour is on the display.
    bool showsLine(TChart& c)
    {
        const QImage img = vrn::test::OnScreen(c);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += QColor(img.pixel(x, y)).rgb() == TChart::PaletteColor(0).rgb();
        // More than 20 exact pixels of the first palette colour are required, so a few stray
        // pixels do not count as a drawn line.
        return n > 20;
    }
    void expectSameOnScreen(const char* what)
    {
        // The display can lag behind the widgets, so the images are polled for up to five seconds.
        // Both are saved only on a mismatch, so they can be inspected.
        const bool same = QTest::qWaitFor(
            [&] { return vrn::test::OnScreen(changed) == vrn::test::OnScreen(fresh); }, 5000);
        if (!same) {
            vrn::test::OnScreen(changed).save(QStringLiteral("/tmp/chart-changed.png"));
            vrn::test::OnScreen(fresh).save(QStringLiteral("/tmp/chart-fresh.png"));
        }
        EXPECT_TRUE(same) << what << ": the changed chart keeps pixels a fresh one has not "
                          << "(/tmp/chart-changed.png, /tmp/chart-fresh.png)";
    }
    TChart changed;
    TChart fresh;
};

TEST_F(ChartOnScreenTest, AClearedChartShowsWhatOneThatNeverHadALineShows)
{
    addLine(changed, "货币资金", {3.2e9, 4.1e9, 2.7e9, 5.9e9, 6.3e9});
    // Waiting until the line is on screen means the clear has to remove pixels that were really
    // displayed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsLine(changed); }, 5000));
    changed.RemoveAllSeries();
    expectSameOnScreen("cleared");
}

TEST_F(ChartOnScreenTest, ARebuiltChartShowsOnlyItsNewLines)
{
    addLine(changed, "货币资金", {3.2e9, 4.1e9, 2.7e9, 5.9e9, 6.3e9});
    addLine(changed, "应收账款", {1.2e9, 1.1e9, 1.7e9, 1.9e9, 1.3e9});
    addLine(changed, "预付款项", {0.1e9, 0.3e9, 0.2e9, 0.4e9, 0.3e9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsLine(changed); }, 5000));
    // Both charts are rebuilt the same way: changed had three lines before the rebuild, fresh had
    // none.
    const auto rebuild = [](TChart& c) {
        c.RemoveAllSeries();
        addLine(c, "经营活动现金流入", {8e8, 9e8, 7e8});
        addLine(c, "经营活动现金流出", {6e8, 5e8, 9.5e8});
    };
    rebuild(changed);
    rebuild(fresh);
    expectSameOnScreen("rebuilt");
}

TEST_F(ChartOnScreenTest, AResizedChartIsRedrawnWhole)
{
    for (TChart* c : {&changed, &fresh})
        addLine(*c, "货币资金", {3.2e9, 4.1e9, 2.7e9, 5.9e9, 6.3e9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsLine(changed); }, 5000));
    // Shrinking the chart, pausing so the smaller size gets drawn, and then restoring the size
    // checks that the regained area is redrawn fully.
    changed.resize(440, 300);
    QTest::qWait(50);
    changed.resize(520, 330);
    expectSameOnScreen("resized");
}

TEST(Chart, PointsKeepValuesAndLabelsInOrder)
{
    TChart chart;
    TLineSeries* s = chart.AddLineSeries(q("货币资金"));
    const struct {
        double value;
        const char* label;
    } points[] = {{1.5, "20200331"}, {-2e10, "20200630"}, {0, ""}, {3, "20200630"}};
    for (const auto& p : points)
        s->Add(p.value, q(p.label));

    ASSERT_EQ(s->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->YValue(i), points[i].value);
        EXPECT_EQ(s->XLabel(i), q(points[i].label));
    }
    EXPECT_EQ(s->Title(), q("货币资金"));
    EXPECT_EQ(s->ParentChart(), &chart);

    // The Qt series exists with its points only after Refresh.
    chart.Refresh();
    QLineSeries* view = lineView(chart, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->at(i), QPointF(i, points[i].value)) << i; // placed by index
    EXPECT_EQ(view->name(), q("货币资金"));
}

TEST(Chart, IndexOutsideTheSeriesOrChartIsAClearError)
{
    TChart chart;
    TLineSeries* s = chart.AddLineSeries(q("a"));
    s->Add(1, q("x"));
    // On a one-point series, both -1 and 1 lie outside it. YValue must throw out_of_range with a
    // message that names the index.
    for (int bad : {-1, 1}) {
        try {
            s->YValue(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(s->XLabel(bad), std::out_of_range);
    }
    EXPECT_THROW(chart.Series(1), std::out_of_range);
    // A null series is refused with invalid_argument, and the chart keeps its one series.
    EXPECT_THROW(chart.AddSeries(std::unique_ptr<TLineSeries>()), std::invalid_argument);
    EXPECT_EQ(chart.SeriesCount(), 1);
}

// Qt series of the chart that show anything.
int shownViews(TChart& chart)
{
    // Refreshing first makes each Qt series' visibility follow the current series.
    chart.Refresh();
    int n = 0;
    for (QAbstractSeries* view : chart.QtChart()->series())
        n += view->isVisible();
    return n;
}

TEST(Chart, EachSeriesTakesTheNextPaletteColourAndRemoveAllStartsAgain)
{
    TChart chart;
    // A second round checks that RemoveAllSeries restarts the colours at index 0 instead of going
    // on from 14.
    for (int round = 0; round < 2; ++round) {
        // Fourteen series is more than twelve, so the palette wraps within a round.
        for (int i = 0; i < 14; ++i)
            chart.AddLineSeries(QString::number(i))->Add(i, q("d"));
        chart.Refresh();
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(chart.Series(i)->SeriesColor(), TChart::PaletteColor(i)) << round << i;
            EXPECT_EQ(lineView(chart, i)->color(), TChart::PaletteColor(i));
        }
        chart.RemoveAllSeries();
        EXPECT_EQ(chart.SeriesCount(), 0);
        EXPECT_EQ(shownViews(chart), 0);
        EXPECT_TRUE(chart.AxisLabels().isEmpty());
        EXPECT_TRUE(chart.ShownAxisLabels().isEmpty());
    }
    // The first colours differ from each other and from the white background.
    for (int i = 0; i < 12; ++i) {
        EXPECT_NE(TChart::PaletteColor(i), QColor(Qt::white));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(TChart::PaletteColor(i), TChart::PaletteColor(j));
    }
    // The first twelve colours are distinct, and index 12 gives index 0's colour again.
    EXPECT_EQ(TChart::PaletteColor(12), TChart::PaletteColor(0));
}

// A rebuild with series of the same kinds hands each new series the Qt series of the one
// removed at its place: the Qt chart adds or removes nothing, each Qt series gets its new
// points in one replacement, and what is left over is hidden and emptied.
TEST(Chart, RebuildsReuseTheQtSeriesAndReplaceTheirPointsOnce)
{
    TChart chart;
    const auto build = [&](int lines, int points) {
        chart.RemoveAllSeries();
        for (int i = 0; i < lines; ++i) {
            auto series = std::make_unique<TLineSeries>();
            series->SetTitle(QString::number(i));
            for (int p = 0; p < points; ++p)
                series->Add(10 * i + p, QString::number(p));
            chart.AddSeries(std::move(series));
        }
        chart.Refresh();
    };
    build(3, 4);
    // The list of Qt series after the first build is kept, so that later builds can be compared
    // with it by pointer.
    const QList<QAbstractSeries*> views = chart.QtChart()->series();
    ASSERT_EQ(views.size(), 3);
    std::vector<std::unique_ptr<QSignalSpy>> replaced;
    std::vector<std::unique_ptr<QSignalSpy>> added;
    for (QAbstractSeries* view : views) {
        // For each Qt series, one spy counts whole-point replacements and another counts
        // single-point additions. A rebuild must show up only as a replacement.
        replaced.push_back(std::make_unique<QSignalSpy>(view, SIGNAL(pointsReplaced())));
        added.push_back(std::make_unique<QSignalSpy>(view, SIGNAL(pointAdded(int))));
    }
    const QList<QLegendMarker*> markers = chart.QtChart()->legend()->markers();

    build(3, 6);
    EXPECT_EQ(chart.QtChart()->series(), views);
    EXPECT_EQ(chart.QtChart()->legend()->markers(), markers);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(replaced[i]->count(), 1) << i;
        EXPECT_EQ(added[i]->count(), 0) << i;
        ASSERT_EQ(lineView(chart, i)->count(), 6);
        EXPECT_EQ(lineView(chart, i)->at(5), QPointF(5, 10 * i + 5));
        EXPECT_EQ(lineView(chart, i)->color(), TChart::PaletteColor(i));
    }

    // Fewer lines: the spare Qt series shows nothing and has no legend entry.
    build(1, 2);
    EXPECT_EQ(chart.QtChart()->series(), views);
    EXPECT_EQ(shownViews(chart), 1);
    EXPECT_EQ(lineView(chart, 1)->count(), 0);
    EXPECT_EQ(lineView(chart, 2)->count(), 0);
    EXPECT_EQ(chart.LegendTitles(), QStringList{q("0")});

    // More lines than before: the spare ones first, then new ones after them.
    build(4, 1);
    ASSERT_EQ(chart.QtChart()->series().size(), 4);
    EXPECT_EQ(chart.QtChart()->series().mid(0, 3), views);
    EXPECT_EQ(shownViews(chart), 4);
    EXPECT_EQ(chart.LegendTitles(), (QStringList{q("0"), q("1"), q("2"), q("3")}));
}

TEST(Chart, ARebuildWithOtherKindsKeepsTheLegendInTheOrderOfTheSeries)
{
    TChart chart;
    chart.AddLineSeries(q("line"))->Add(1, q("d"));
    chart.AddBarSeries(q("bars"))->Add(2, q("d"));
    chart.Refresh();
    // Line then bar is rebuilt as bar then line, so neither position keeps its kind.
    chart.RemoveAllSeries();
    chart.AddBarSeries(q("新柱"))->Add(3, q("d"));
    chart.AddLineSeries(q("新线"))->Add(4, q("d"));
    EXPECT_EQ(chart.LegendTitles(), (QStringList{q("新柱"), q("新线")}));
    EXPECT_EQ(shownViews(chart), 2);
    // The legend follows the new order, and the Qt chart holds exactly two Qt series.
    EXPECT_EQ(chart.QtChart()->series().size(), 2); // a Qt series of another kind is not kept
}

TEST(Chart, LegendListsSeriesByTitleInOrderExceptThoseKeptOut)
{
    TChart chart;
    chart.AddLineSeries(q("资产合计"));
    TLineSeries* hidden = chart.AddLineSeries(q("hidden"));
    hidden->SetShowInLegend(false);
    chart.AddBarSeries(q("营业收入"));
    TLineSeries* renamed = chart.AddLineSeries(q("old"));
    // The series kept out of the legend is skipped, and the others keep the order in which they
    // were added.
    EXPECT_EQ(chart.LegendTitles(), (QStringList{q("资产合计"), q("营业收入"), q("old")}));

    renamed->SetTitle(q("新"));
    hidden->SetShowInLegend(true);
    // A renamed title and a series let back in both show up at once, in series order.
    EXPECT_EQ(chart.LegendTitles(), (QStringList{q("资产合计"), q("hidden"), q("营业收入"), q("新")}));

    // On screen the entry kept out is not drawn.
    hidden->SetShowInLegend(false);
    chart.resize(500, 250);
    // Legend markers are laid out only on a shown chart. The kept-out series still has a marker,
    // in its place, but that marker is not visible.
    chart.show();
    vrn::test::Eventually([&] {
        const auto shown = chart.QtChart()->legend()->markers();
        return shown.size() == 4 && !shown[1]->isVisible();
    });
    const auto markers = chart.QtChart()->legend()->markers();
    ASSERT_EQ(markers.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(markers[i]->isVisible(), i != 1) << i;

    chart.SetLegendVisible(false);
    EXPECT_FALSE(chart.LegendVisible());
    // A hidden legend lists no titles at all.
    EXPECT_TRUE(chart.LegendTitles().isEmpty());
}

// A legend that lists nothing leaves no empty band beside the plot.
TEST(Chart, APlotWithoutLegendEntriesTakesTheWholeWidth)
{
    TChart chart;
    chart.resize(600, 300);
    chart.show();
    const auto plotRight = [&] {
        // Refreshing and processing events updates the layout before the plot area is read.
        chart.Refresh();
        QCoreApplication::processEvents();
        return chart.QtChart()->plotArea().right();
    };
    const qreal bare = plotRight();
    // With no entries, the plot reaches within 40 pixels of the right edge of the 600-pixel-wide
    // chart.
    EXPECT_GT(bare, 600 - 40);
    TBarSeries* bars = chart.AddBarSeries(q("期间费用率与毛利率比值"));
    bars->Add(25, q("20201231"));
    bars->SetShowInLegend(false);
    // A series kept out of the legend must leave the plot as wide as an empty chart and the Qt
    // legend hidden.
    EXPECT_EQ(plotRight(), bare);
    EXPECT_FALSE(chart.QtChart()->legend()->isVisible());

    bars->SetShowInLegend(true);
    // One legend entry must take more than 40 pixels of width. Hiding the legend gives that width
    // back.
    EXPECT_LT(plotRight(), bare - 40);
    EXPECT_TRUE(chart.QtChart()->legend()->isVisible());
    chart.SetLegendVisible(false);
    EXPECT_EQ(plotRight(), bare);
}

TEST(Chart, CategoryAxisShowsTheLabelsOfTheFirstSeriesHavingEachPosition)
{
    // Each axis position takes its label from the first series that has a point there. For
    // example, {A} and {X, Y, Z} give A, Y, Z.
    const struct {
        const char* name;
        std::vector<std::vector<const char*>> series;
        QStringList axis;
    } cases[] = {
        {"first series rules", {{"A", "B"}, {"X", "Y"}}, {q("A"), q("B")}},
        {"longer later series", {{"A"}, {"X", "Y", "Z"}}, {q("A"), q("Y"), q("Z")}},
        {"empty first series", {{}, {"X", "Y"}}, {q("X"), q("Y")}},
        {"repeated and empty labels keep their place", {{"", "D", "D", ""}}, {q(""), q("D"), q("D"), q("")}},
        {"no points", {{}, {}}, {}},
    };
    for (const auto& c : cases) {
        // A new chart for each case, so one case's labels cannot carry over to the next.
        TChart chart;
        for (const auto& labels : c.series) {
            TLineSeries* s = chart.AddLineSeries(q("s"));
            for (const char* l : labels)
                s->Add(1, q(l));
        }
        EXPECT_EQ(chart.AxisLabels(), c.axis) << c.name;
    }
}

// However many report dates, the axis writes a label every n-th position, counted back from
// the newest, with n as small as lets the labels stand apart; on screen each label stands
// alone, nothing shortened or run together.
TEST(Chart, AxisWritesEveryNthDateFromTheNewestSoThatLabelsNeverMeet)
{
    const struct {
        int dates;
        int width;
    } cases[] = {{1, 600}, {4, 900}, {8, 1100}, {12, 900}, {62, 900}, {62, 500}, {300, 1300}};
    for (const auto& c : cases) {
        TChart chart;
        chart.resize(c.width, 243);
        chart.show();
        TLineSeries* s = chart.AddLineSeries(q("货币资金"));
        QStringList dates;
        for (int d = 0; d < c.dates; ++d) {
            // Labels rise with d, four within each step of 10000, so all of them are distinct and
            // in order. The values cycle through 0 to 6.
            dates.append(QString::number(19000331 + 10000 * (d / 4) + 300 * (d % 4)));
            s->Add(d % 7, dates.back());
        }
        QCoreApplication::processEvents();

        const QStringList shown = chart.ShownAxisLabels();
        ASSERT_FALSE(shown.isEmpty()) << c.dates;
        EXPECT_EQ(shown.back(), dates.back()) << c.dates;
        // The step is the distance in dates between the first two shown labels, or 1 when only one
        // is shown. Counting from the newest, the i-th shown label must be dates[last - i*step].
        // For example, 62 dates with a step of 3 give (61 / 3) + 1 = 21 labels.
        const int step
            = shown.size() > 1 ? static_cast<int>(dates.indexOf(shown[1]) - dates.indexOf(shown[0])) : 1;
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[shown.size() - 1 - i], dates[c.dates - 1 - i * step]) << c.dates << " " << i;
        EXPECT_EQ(shown.size(), (c.dates - 1) / step + 1) << c.dates;
        if (c.dates <= 8) {
            EXPECT_EQ(step, 1) << c.dates << " dates fit side by side";
        }

        // There must be one run per shown label, so no two labels touch. Each run must span at
        // least three quarters of the newest label's text width, so no label is shortened.
        const auto runs = vrn::test::AxisLabelRuns(chart);
        EXPECT_EQ(runs.size(), static_cast<size_t>(shown.size())) << c.dates << " at " << c.width;
        const int textWidth = QFontMetrics(chart.QtChart()->axes(Qt::Horizontal).at(0)->labelsFont())
                                  .horizontalAdvance(dates.back());
        for (const auto& [first, last] : runs)
            EXPECT_GE(last - first + 1, textWidth * 3 / 4) << c.dates << " a shortened label";
    }
}

TEST(Chart, ValueAxisFitsEveryValueAndBarsStandOnZero)
{
    const struct {
        const char* name;
        bool bars;
        std::vector<double> a;
        std::vector<double> b;
        double mustShowLow;
        double mustShowHigh;
    } cases[] = {
        {"two lines", false, {5, 7}, {-3, 12}, -3, 12},
        {"yuan amounts", false, {1.2e10, 3.4e10}, {}, 1.2e10, 3.4e10},
        {"constant line", false, {4, 4}, {}, 4, 4},
        {"bars reach down to zero", true, {25, 30}, {}, 0, 30},
        {"negative bars reach up to zero", true, {-5, -2}, {}, -5, 0},
    };
    for (const auto& c : cases) {
        TChart chart;
        TChartSeries* a
            = c.bars ? static_cast<TChartSeries*>(chart.AddBarSeries(q("a"))) : chart.AddLineSeries(q("a"));
        for (double v : c.a)
            a->Add(v, q("d"));
        TLineSeries* b = chart.AddLineSeries(q("b"));
        for (double v : c.b)
            b->Add(v, q("d"));
        const double lo = chart.ValueAxisMin();
        const double hi = chart.ValueAxisMax();
        EXPECT_LE(lo, c.mustShowLow) << c.name;
        EXPECT_GE(hi, c.mustShowHigh) << c.name;
        EXPECT_LT(lo, hi) << c.name;
        // Fitted, not merely wide: the span stays within a few times the data's.
        const double span = std::max(c.mustShowHigh - c.mustShowLow, std::abs(c.mustShowHigh));
        EXPECT_LE(hi - lo, 3 * span) << c.name;
    }
}

// Neither end of the value axis lies a whole tick step beyond the values (bars count zero as
// one of theirs), on a chart of a real size, whose marks take their room too.
TEST(Chart, ValueAxisEndsWithinOneStepOfTheLowestAndHighestValues)
{
    const struct {
        const char* name;
        bool bars;
        std::vector<double> values;
    } cases[] = {
        {"a large company's revenue in yuan", false, {1.53e10, 4.19e11, 2.1e11, 3.0e11, 6.2e10}},
        {"the same in ten-thousands", false, {1530000, 41911168, 21000000, 30000000}},
        {"just over a round value", false, {0, 4.01e11}},
        {"a bank's total assets", false, {3.3e13, 4.4697079123456e13}},
        {"losses", false, {-7.3e9, -1.2e9, -4.4e9}},
        {"both sides of zero", false, {-3e9, 2.6e9}},
        {"ratios", false, {0.12, 0.61, 0.35}},
        {"bars of an indicator", true, {12.5, 81.3, 33}},
        {"negative bars", true, {-5, -2.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChart chart;
        // The chart is shown at a real size so its labels and point marks take room from the plot.
        chart.resize(600, 350);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        TChartSeries* s = c.bars ? static_cast<TChartSeries*>(chart.AddBarSeries(q("s")))
                                 : static_cast<TChartSeries*>(chart.AddLineSeries(q("s")));
        int date = 20200331;
        for (double v : c.values)
            s->Add(v, QString::number(date++));
        chart.Refresh();
        // The axis is read only after its labels exist, that is, once it has been laid out.
        ASSERT_TRUE(vrn::test::Eventually([&] { return !vrn::test::ValueAxisLabels(chart).isEmpty(); }));
        auto* axis = qobject_cast<QValueAxis*>(chart.QtChart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(axis, nullptr);
        double lo = *std::min_element(c.values.begin(), c.values.end());
        double hi = *std::max_element(c.values.begin(), c.values.end());
        // Bars stand on zero, so zero counts as one of their values.
        if (c.bars) {
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 0.0);
        }
        const double step = axis->tickInterval();
        EXPECT_LE(axis->min(), lo);
        EXPECT_GE(axis->max(), hi);
        // Each end lies less than one tick step beyond the extreme value, and the axis holds
        // between 2 and 10 steps.
        EXPECT_LT(axis->max() - hi, step)
            << "axis to " << axis->max() << ", highest " << hi << ", step " << step;
        EXPECT_LT(lo - axis->min(), step)
            << "axis from " << axis->min() << ", lowest " << lo << ", step " << step;
        const double ticks = (axis->max() - axis->min()) / step;
        EXPECT_GE(ticks, 2);
        EXPECT_LE(ticks, 10);
    }
}

TEST(Chart, ValueAxisWritesNumbersInFull)
{
    const struct {
        const char* name;
        std::vector<double> values;
        // The label text one of the axis labels must have.
        const char* written; // one of the labels
    } cases[] = {
        {"yuan amounts of a large company", {0, 1.2e13, 2e13}, "20000000000000"},
        {"a bank's total assets", {3.3e13, 3.9e13}, "40000000000000"},
        {"ten-thousands with decimals", {1.25, 1.5, 1.75}, "1.4"},
        {"small amounts", {0, 3, 7}, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChart chart;
        chart.resize(500, 300);
        chart.show();
        TLineSeries* s = chart.AddLineSeries(q("资产总计"));
        for (double v : c.values)
            s->Add(v, q("20201231"));
        // The labels are laid out with the axis, once the chart is on screen.
        vrn::test::Eventually([&] { return vrn::test::ValueAxisLabels(chart).contains(q(c.written)); });
        const QStringList labels = vrn::test::ValueAxisLabels(chart);
        EXPECT_TRUE(labels.contains(q(c.written))) << labels.join(q(" ")).toStdString();
        for (const QString& label : labels) {
            // A label must have no exponent letter and must parse as a number.
            EXPECT_FALSE(label.contains(q("e"))) << label.toStdString();
            bool number = false;
            label.toDouble(&number);
            EXPECT_TRUE(number) << label.toStdString();
        }
    }
}

// How many pixels near the series' own colour lie in the square of side `side` whose
// top-left corner is `at`.
int pixelsNear(const QImage& image, const QColor& color, QPoint at, int side)
{
    int n = 0;
    for (int y = at.y(); y < at.y() + side; ++y)
        for (int x = at.x(); x < at.x() + side; ++x) {
            // Probe squares may reach past the image at the edges, and those pixels are skipped.
            if (!image.rect().contains(x, y))
                continue;
            const QColor p = image.pixelColor(x, y);
            // A pixel counts when its summed red, green and blue distance from the colour is under
            // 120, so antialiased mark pixels count too.
            n += std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                    + std::abs(p.blue() - color.blue())
                < 120;
        }
    return n;
}

// A point at the lowest or highest value shows its whole mark, not the half inside the plot.
TEST(Chart, MarksAtTheEndsOfTheValueAxisShowWhole)
{
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"zero at the bottom, a round top", {0, 10, 20, 40}},
        {"negative values up to zero", {-40, -20, -10, 0}},
        {"amounts with a missing date as zero", {0, 1.2e13, 2e13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChart chart;
        chart.resize(500, 300);
        chart.show();
        TLineSeries* s = chart.AddLineSeries(q("s"));
        for (double v : c.values)
            s->Add(v, q("d"));
        chart.Refresh();
        const QColor color = s->SeriesColor();
        // These are the indices of the first lowest and first highest values. Because points are
        // placed by index, they are also their x positions.
        const auto lo = std::min_element(c.values.begin(), c.values.end()) - c.values.begin();
        const auto hi = std::max_element(c.values.begin(), c.values.end()) - c.values.begin();
        QPointF low;
        QPointF high;
        // The marks either side of the point's centre, away from the line: left of the first
        // point and right of the last.
        const auto whole = [&] {
            chart.Refresh();
            QCoreApplication::processEvents();
            QAbstractSeries* view = chart.QtChart()->series().value(0);
            low = chart.QtChart()->mapToPosition(QPointF(lo, c.values[lo]), view);
            high = chart.QtChart()->mapToPosition(QPointF(hi, c.values[hi]), view);
            const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The first point is probed to the left of its centre, from x-4, and any other point
            // to the right, from x+1, away from the line that leaves it.
            const auto side
                = [&](QPointF p, bool left) { return QPoint(qRound(p.x()) + (left ? -4 : 1), 0); };
            // A 3x3 square just below the lowest point's centre and one ending just above the
            // highest point's centre must each hold mark pixels. A mark cut in half by the plot
            // edge fails this.
            const int lowBelow
                = pixelsNear(image, color, side(low, lo == 0) + QPoint(0, qRound(low.y()) + 1), 3);
            const int highAbove
                = pixelsNear(image, color, side(high, hi == 0) + QPoint(0, qRound(high.y()) - 4), 3);
            return lowBelow > 0 && highAbove > 0;
        };
        EXPECT_TRUE(vrn::test::Eventually(whole))
            << "lowest at " << low.y() << ", highest at " << high.y() << ", plot "
            << chart.QtChart()->plotArea().top() << " to " << chart.QtChart()->plotArea().bottom();
        // The axis still holds the values closely.
        EXPECT_LE(chart.ValueAxisMax() - chart.ValueAxisMin(),
            3
                * (*std::max_element(c.values.begin(), c.values.end())
                    - *std::min_element(c.values.begin(), c.values.end())));
    }
}

// A shown chart lays its axes out again at every change of them, its legend and labels with
// them: whatever came before, a rebuild leaves a value axis of a few round ticks around the
// values, and never one of countless ticks on the way.
TEST(Chart, RebuildsBetweenFarRangesKeepAFewTicks)
{
    TChart chart;
    chart.resize(1000, 500);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Each entry is one rebuild's lines. An empty inner vector is a line without points. The
    // ranges jump between far-apart magnitudes.
    const std::vector<std::vector<double>> rebuilds[] = {
        {{}}, // a company without dates: one empty line
        {{1.2e9, 1.1e9, 1.4e9, 1.3e9}, {9e8, 1.0e9, 1.25e9, 1.1e9}},
        {{}},
        {{2e13, 1.2e13, 0}},
        {{0.25, 0.5, 0.75}},
        {{1e13 + 20, 1e13 + 60, 1e13}},
        {{-3e9, 2e9}},
        {{}},
    };
    for (const auto& lines : rebuilds) {
        chart.RemoveAllSeries();
        double lo = 0;
        // lo and hi are taken from the first value seen. any records whether the rebuild has a
        // point at all, and lines without points add nothing to it.
        double hi = 0;
        bool any = false;
        for (const auto& values : lines) {
            TLineSeries* s = chart.AddLineSeries(any ? q("b") : q(""));
            int date = 20210331;
            for (double v : values) {
                s->Add(v, QString::number(date++));
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        }
        // Laid out on screen, the legend and the labels with their room, before the next one.
        ASSERT_TRUE(vrn::test::Eventually([&] { return !vrn::test::ValueAxisLabels(chart).isEmpty(); }));
        auto* axis = qobject_cast<QValueAxis*>(chart.QtChart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(axis, nullptr);
        const double ticks = (axis->max() - axis->min()) / axis->tickInterval();
        EXPECT_GE(ticks, 2) << lo << " to " << hi;
        EXPECT_LE(ticks, 10) << lo << " to " << hi;
        // Only a rebuild with points requires the axis to cover them.
        if (any) {
            EXPECT_LE(axis->min(), lo);
            EXPECT_GE(axis->max(), hi);
        }
    }
}

TEST(Chart, PointsAddedOneByOneReachTheViewInOneChange)
{
    TChart chart;
    TLineSeries* s = chart.AddLineSeries(q("s"));
    // Refresh creates the Qt series, so the spies have something to watch.
    chart.Refresh();
    QLineSeries* view = lineView(chart, 0);
    QSignalSpy added(view, &QXYSeries::pointAdded);
    QSignalSpy replaced(view, &QXYSeries::pointsReplaced);

    for (int i = 0; i < 2000; ++i)
        s->Add(i, QString::number(i));
    // Adds are not passed on at once. They reach the view later, from the event loop, as one
    // replacement and with no pointAdded.
    EXPECT_EQ(view->count(), 0); // nothing reached the view yet
    EXPECT_TRUE(vrn::test::Eventually([&] { return view->count() > 0; }));

    EXPECT_EQ(view->count(), 2000);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(chart.AxisLabels().size(), 2000);
}

// A line of more points than the screen has pixels reaches Qt Charts as the lowest and the
// highest point of each run, in order, without point markers; the series keeps them all.
TEST(Chart, ALongLineIsDrawnFromTheExtremesOfItsRunsAndKeepsEveryPoint)
{
    TChart chart;
    chart.resize(900, 243);
    chart.show();
    TLineSeries* s = chart.AddLineSeries(q("s"));
    // There are 200000 points: one high outlier at index 3, one low outlier at 123457, and a
    // sawtooth from 0 to 1498.5 everywhere else.
    constexpr int kPoints = 200000;
    for (int i = 0; i < kPoints; ++i)
        s->Add(i == 123457 ? -5e6 : i == 3 ? 7e6 : (i % 1000) * 1.5, QString::number(20000000 + i));
    chart.Refresh();

    ASSERT_EQ(s->Count(), kPoints);
    EXPECT_EQ(s->YValue(123457), -5e6);
    EXPECT_EQ(s->YValue(199999), 999 * 1.5);
    const QLineSeries* view = lineView(chart, 0);
    // At most 2 * kDrawnPointPairs points reach Qt, and they are drawn without markers.
    EXPECT_LE(view->count(), 2 * TLineSeries::kDrawnPointPairs);
    EXPECT_FALSE(view->pointsVisible());
    double lo = 0;
    double hi = 0;
    for (int i = 0; i < view->count(); ++i) {
        const QPointF p = view->at(i);
        // Every drawn y equals the stored value at its x, so points are picked and not averaged. x
        // never decreases.
        EXPECT_EQ(p.y(), s->YValue(static_cast<int>(p.x()))); // a real point, not an average
        if (i > 0) {
            EXPECT_GE(p.x(), view->at(i - 1).x());
        }
        lo = std::min(lo, p.y());
        hi = std::max(hi, p.y());
    }
    // lo and hi start at 0, which the data contains, so these checks prove that both outliers are
    // among the drawn points.
    EXPECT_EQ(lo, -5e6);
    EXPECT_EQ(hi, 7e6);
    EXPECT_LE(chart.ValueAxisMin(), -5e6);
    EXPECT_GE(chart.ValueAxisMax(), 7e6);
    EXPECT_EQ(chart.AxisLabels().size(), kPoints);
    // At most one shown label per 40 pixels of width, and the last one shown is the newest label.
    EXPECT_LE(chart.ShownAxisLabels().size(), 900 / 40);
    EXPECT_EQ(chart.ShownAxisLabels().back(), q("20199999"));
    QCoreApplication::processEvents();
    EXPECT_EQ(vrn::test::AxisLabelRuns(chart).size(), static_cast<size_t>(chart.ShownAxisLabels().size()));

    // A short line again is drawn point for point, with its markers.
    chart.RemoveAllSeries();
    TLineSeries* shortLine = chart.AddLineSeries(q("s"));
    shortLine->Add(1, q("a"));
    chart.Refresh();
    // A single point is drawn as it is, and its marker is shown again.
    EXPECT_EQ(lineView(chart, 0)->count(), 1);
    EXPECT_TRUE(lineView(chart, 0)->pointsVisible());
}

// The axis writes the dates of the lines on it and nothing else: once the lines go, or
// when they have no points, no date of before stays on the axis.
TEST(Chart, NoDateStaysOnTheAxisWhenTheLinesGoOrHaveNoPoints)
{
    TChart chart;
    chart.resize(700, 243);
    chart.show();
    const auto fill = [&](int points) {
        // Each fill rebuilds one line with `points` points, then processes events so that the axis
        // is drawn before it is read.
        chart.RemoveAllSeries();
        TLineSeries* s = chart.AddLineSeries(q("营业收入"));
        for (int p = 0; p < points; ++p)
            s->Add(p, QString::number(20201231 + 10000 * p));
        QCoreApplication::processEvents();
    };
    fill(3);
    ASSERT_EQ(vrn::test::AxisLabelRuns(chart).size(), 3u);

    chart.RemoveAllSeries();
    EXPECT_TRUE(vrn::test::AxisLabelRuns(chart).empty());
    EXPECT_TRUE(chart.ShownAxisLabels().isEmpty());

    fill(3);
    // A line without points leaves no labels on the axis but keeps its legend entry.
    fill(0);
    EXPECT_TRUE(vrn::test::AxisLabelRuns(chart).empty());
    EXPECT_TRUE(chart.ShownAxisLabels().isEmpty());
    EXPECT_EQ(chart.LegendTitles(), QStringList{q("营业收入")});

    fill(2);
    EXPECT_EQ(vrn::test::AxisLabelRuns(chart).size(), 2u);
}

TEST(Chart, SeriesFilledBeforeItIsAddedAppearsWhole)
{
    TChart chart;
    auto series = std::make_unique<TLineSeries>();
    series->SetTitle(q("t"));
    series->Add(1, q("a"));
    series->Add(2, q("b"));
    // A series outside any chart has no parent and no colour. Adding it gives it the next palette
    // colour, and the chart passes on the points it already held.
    EXPECT_EQ(series->ParentChart(), nullptr);
    EXPECT_FALSE(series->SeriesColor().isValid());
    EXPECT_TRUE(chart.QtChart()->series().isEmpty());

    TLineSeries* raw = chart.AddSeries(std::move(series));
    EXPECT_EQ(chart.Series(0), raw);
    EXPECT_EQ(raw->SeriesColor(), TChart::PaletteColor(0));
    chart.Refresh();
    EXPECT_EQ(lineView(chart, 0)->count(), 2);
    EXPECT_EQ(chart.AxisLabels(), (QStringList{q("a"), q("b")}));
}

TEST(Chart, BarSeriesHoldsValuesAndLabels)
{
    TChart chart;
    TBarSeries* bars = chart.AddBarSeries(q("期间费用率与毛利率比值"));
    bars->SetShowInLegend(false);
    const double values[] = {25, 0, 12.5};
    const char* labels[] = {"20201231", "20211231", "20221231"};
    for (int i = 0; i < 3; ++i)
        bars->Add(values[i], q(labels[i]));

    ASSERT_EQ(bars->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bars->YValue(i), values[i]);
        EXPECT_EQ(bars->XLabel(i), q(labels[i]));
    }
    EXPECT_EQ(chart.AxisLabels(), (QStringList{q(labels[0]), q(labels[1]), q(labels[2])}));
    // A bar series kept out of the legend leaves the legend with no titles.
    EXPECT_TRUE(chart.LegendTitles().isEmpty());

    auto* view = qobject_cast<QBarSeries*>(chart.QtChart()->series().value(0));
    ASSERT_NE(view, nullptr);
    // A bar series reaches Qt as one bar set, coloured from the palette and labelled with the
    // series title.
    ASSERT_EQ(view->count(), 1);
    QBarSet* set = view->barSets().at(0);
    ASSERT_EQ(set->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set->at(i), values[i]);
    EXPECT_EQ(set->color(), TChart::PaletteColor(0));
    EXPECT_EQ(set->label(), q("期间费用率与毛利率比值"));

    // After Clear and a new Add, the same bar set holds only the new value once the chart is
    // refreshed.
    bars->Clear();
    bars->Add(7, q("x"));
    chart.Refresh();
    ASSERT_EQ(set->count(), 1);
    EXPECT_EQ(set->at(0), 7);
}

TEST(Chart, TitleIsHiddenUntilAskedFor)
{
    TChart chart;
    chart.SetTitleText(q("标题"));
    // The title text is stored but not passed to the Qt chart until the title is made visible.
    EXPECT_FALSE(chart.TitleVisible());
    EXPECT_TRUE(chart.QtChart()->title().isEmpty());
    chart.SetTitleVisible(true);
    EXPECT_EQ(chart.QtChart()->title(), q("标题"));
}

TEST(Chart, DrawsTheSeriesInItsColourOnWhite)
{
    TChart chart;
    chart.resize(400, 250);
    chart.show();
    TLineSeries* s = chart.AddLineSeries(q("s"));
    for (double v : {1.0, 5.0, 2.0, 8.0})
        s->Add(v, q("d"));
    chart.AddBarSeries(q("b"))->Add(3, q("d"));
    // The line is the first series and the bars are the second, so they take palette colours 0 and
    // 1.
    const QColor line = TChart::PaletteColor(0);
    const QColor bar = TChart::PaletteColor(1);
    vrn::test::Eventually([&] { return pixelsOf(chart, line) > 50 && pixelsOf(chart, bar) > 50; });
    EXPECT_GT(pixelsOf(chart, line), 50);
    EXPECT_GT(pixelsOf(chart, bar), 50);
    // White must cover more than a third of the 400 by 250 chart.
    EXPECT_GT(pixelsOf(chart, Qt::white), 400 * 250 / 3);

    chart.RemoveAllSeries();
    // Once all series are removed, no pixel of either colour may remain.
    vrn::test::Eventually([&] { return pixelsOf(chart, line) == 0 && pixelsOf(chart, bar) == 0; });
    EXPECT_EQ(pixelsOf(chart, line), 0);
    EXPECT_EQ(pixelsOf(chart, bar), 0);
}

} // namespace
