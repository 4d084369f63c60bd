// TChart with TChartSeries, TLineSeries and TBarSeries: the category chart drawn by Qt Charts.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;
QT_END_NAMESPACE

namespace vrn::platform {

class TChart;

// A series of points placed on the category axis by their index (0 for the first point
// added), each with a value and a text label. Every point takes the series' own colour,
// which the chart gives the series when it is added to it.
class TChartSeries {
public:
    virtual ~TChartSeries();
    TChartSeries(const TChartSeries&) = delete;
    TChartSeries& operator=(const TChartSeries&) = delete;

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title);

    // A series kept out of the legend is still drawn.
    bool ShowInLegend() const { return showInLegend_; }
    void SetShowInLegend(bool on);

    // Invalid until the series is on a chart.
    QColor SeriesColor() const { return color_; }

    // Appends a point in the series' own colour and returns its index.
    int Add(double value, const QString& label);
    void Clear();

    int Count() const { return static_cast<int>(values_.size()); }
    // Both throw std::out_of_range ("List index out of bounds (i)") outside 0..Count()-1.
    double YValue(int index) const;
    const QString& XLabel(int index) const;

    // The chart the series is on; null before it is added.
    TChart* ParentChart() const { return chart_; }

protected:
    TChartSeries() = default;

private:
    friend class TChart;

    // The Qt side: made when the series joins a chart (or taken over from a series that
    // was removed, when it is of the same kind), filled from the points at sync.
    virtual QAbstractSeries* createView() = 0;
    virtual bool canUseView(QAbstractSeries* view) const = 0;
    virtual void updateView() = 0;
    virtual bool includesZero() const = 0; // bars grow from 0, so the value axis shows it

    void changed();

protected:
    QString title_;
    bool showInLegend_ = true;
    QColor color_;
    std::vector<double> values_;
    std::vector<QString> labels_;
    TChart* chart_ = nullptr;
    QAbstractSeries* view_ = nullptr; // owned by the Qt chart
    bool dirty_ = false; // the view lags behind the points
};

// The points joined by a line. A line of more points than a screen has pixels is drawn
// from the lowest and highest value of each of kDrawnPointPairs runs of points, which
// looks the same; the series itself keeps every point.
class TLineSeries final : public TChartSeries {
public:
    TLineSeries() = default;

    static constexpr int kDrawnPointPairs = 2048;
    // Up to this many points each is marked, so that a single report date still shows.
    static constexpr int kMarkedPoints = 200;

private:
    QAbstractSeries* createView() override;
    bool canUseView(QAbstractSeries* view) const override;
    void updateView() override;
    bool includesZero() const override { return false; }
};

// One bar per point, growing from 0.
class TBarSeries final : public TChartSeries {
public:
    TBarSeries() = default;

private:
    QAbstractSeries* createView() override;
    bool canUseView(QAbstractSeries* view) const override;
    void updateView() override;
    bool includesZero() const override { return true; }
};

// The chart control: series over one category axis, whose labels are the point labels,
// and one value axis fitted to every value, with at most five steps between ticks on round
// values written in full, ending within one step of the lowest and highest values, and room
// for the marks of the lowest and highest points; a legend lists the series by title and
// takes no room while it lists none. White, flat, two-dimensional, no title shown unless
// asked for.
//
// Changes to the series reach the view together, once control returns to the event loop
// (or at Refresh), so that filling a series point by point costs one layout. The Qt series
// behind removed series stay on the Qt chart, hidden and emptied, and the series added next
// take them over, so that rebuilding a chart with the same kinds of series only replaces
// points. The category axis writes every n-th label, counted back from the newest
// position, with n the smallest step at which the labels stand apart.
class TChart : public QWidget {
public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    // Takes a series made on its own, gives it the next palette colour and shows it.
    // A series filled before it is added is never seen half done.
    template <class S> S* AddSeries(std::unique_ptr<S> series)
    {
        S* raw = series.get();
        attach(std::unique_ptr<TChartSeries>(std::move(series)));
        return raw;
    }
    // Shortcuts: a new empty series with this title, already on the chart.
    TLineSeries* AddLineSeries(const QString& title);
    TBarSeries* AddBarSeries(const QString& title);

    // Removes and destroys every series; the palette starts again with its first colour.
    void RemoveAllSeries();

    int SeriesCount() const { return static_cast<int>(series_.size()); }
    TChartSeries* Series(int index) const; // throws std::out_of_range like YValue

    QString TitleText() const { return titleText_; }
    void SetTitleText(const QString& text);
    bool TitleVisible() const { return titleVisible_; }
    void SetTitleVisible(bool on);
    bool LegendVisible() const { return legendVisible_; }
    void SetLegendVisible(bool on);

    // Colour of the n-th series added since the chart was created or last emptied.
    static QColor PaletteColor(int n);

    // Applies pending changes to the view now.
    void Refresh();

    // What the view shows, after pending changes: the label of each category position, the
    // labels the category axis writes (every n-th), the titles of the legend's entries and
    // the value axis range.
    QStringList AxisLabels();
    QStringList ShownAxisLabels();
    QStringList LegendTitles();
    double ValueAxisMin();
    double ValueAxisMax();

    // The Qt chart, for looks this class does not set and for tests.
    QChart* QtChart() const { return chart_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TChartSeries;

    void attach(std::unique_ptr<TChartSeries> series);
    void dropSpareViews();
    void scheduleSync();
    void sync();
    void syncAxes();
    // The value axis over the rounded range, reaching beyond it where a point's mark would
    // otherwise be cut by the plot's edge.
    void fitValueAxis();
    // Gives the value axis a range and its ticks without passing through a state of more
    // ticks than a few.
    void setValueAxis(double lo, double hi, double anchor, double step);
    void fitAxisLabels();
    void fitRightMargin();

    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QCategoryAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::vector<std::unique_ptr<TChartSeries>> series_;
    // Qt series of removed series, in the Qt chart's order, after those in use: taken over
    // from the front, so the legend keeps the order of the series.
    std::vector<QAbstractSeries*> spareViews_;
    QString titleText_;
    bool titleVisible_ = false;
    bool legendVisible_ = true;
    bool syncPending_ = false;
    bool fittingMargin_ = false;
    QStringList positionLabels_; // the label of each category position
    int widestLabel_ = 0; // pixels
    int labelStep_ = 0; // every n-th of positionLabels_ is on the axis
    double roundLo_ = 0; // the value axis's range rounded to its ticks
    double roundHi_ = 1;
    double roundStep_ = 0.25; // between its ticks
    bool marked_ = false; // some line has points, from markedLo_ to markedHi_
    double markedLo_ = 0;
    double markedHi_ = 0;
    bool fittingValueAxis_ = false;
};

} // namespace vrn::platform
