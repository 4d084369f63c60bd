#include "platform/ui/chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMetaObject>
#include <QPen>
#include <QSet>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/ui/application.h"

namespace vrn::platform {

namespace {

[[noreturn]] void throwIndexError(int index)
{
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// The category axis refuses a label it already holds, while report dates may repeat and
// empty labels are common; an invisible suffix keeps every position its own label.
constexpr QChar kUniquer(0x200B);

QStringList uniqued(const QStringList& labels)
{
    QStringList out;
    out.reserve(labels.size());
    QSet<QString> seen;
    for (QString label : labels) {
        while (seen.contains(label))
            label += kUniquer;
        seen.insert(label);
        out.append(label);
    }
    return out;
}

} // namespace

// --- TChartSeries -----------------------------------------------------------------------

TChartSeries::~TChartSeries() = default;

void TChartSeries::SetTitle(const QString& title)
{
    title_ = title;
    changed();
}

void TChartSeries::SetShowInLegend(bool on)
{
    showInLegend_ = on;
    changed();
}

int TChartSeries::Add(double value, const QString& label)
{
    values_.push_back(value);
    labels_.push_back(label);
    changed();
    return Count() - 1;
}

void TChartSeries::Clear()
{
    values_.clear();
    labels_.clear();
    changed();
}

double TChartSeries::YValue(int index) const
{
    if (index < 0 || index >= Count())
        throwIndexError(index);
    return values_[static_cast<size_t>(index)];
}

const QString& TChartSeries::XLabel(int index) const
{
    if (index < 0 || index >= Count())
        throwIndexError(index);
    return labels_[static_cast<size_t>(index)];
}

void TChartSeries::changed()
{
    dirty_ = true;
    if (chart_)
        chart_->scheduleSync();
}

QAbstractSeries* TLineSeries::createView()
{
    auto* line = new QLineSeries;
    line->setPointsVisible(true); // a single report date still shows
    line->setMarkerSize(5);
    return line;
}

void TLineSeries::updateView()
{
    auto* line = static_cast<QLineSeries*>(view_);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values_.size()));
    for (size_t i = 0; i < values_.size(); ++i)
        points.append(QPointF(static_cast<qreal>(i), values_[i]));
    line->replace(points); // one change for the whole series
    line->setName(title_);
    QPen pen(color_);
    pen.setWidth(2);
    line->setPen(pen);
    line->setColor(color_);
}

QAbstractSeries* TBarSeries::createView()
{
    auto* bars = new QBarSeries;
    bars->append(new QBarSet(QString()));
    return bars;
}

void TBarSeries::updateView()
{
    auto* bars = static_cast<QBarSeries*>(view_);
    QBarSet* set = bars->barSets().value(0);
    set->remove(0, set->count());
    QList<qreal> values(values_.begin(), values_.end());
    set->append(values);
    set->setLabel(title_);
    set->setColor(color_);
    set->setBorderColor(color_.darker(130));
    bars->setName(title_);
}

// --- TChart -----------------------------------------------------------------------------

TChart::TChart(QWidget* parent)
    : QWidget(parent)
{
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundBrush(Qt::white);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->legend()->setAlignment(Qt::AlignRight);

    axisX_ = new QBarCategoryAxis;
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat(QStringLiteral("%.12g")); // whole yuan amounts without an exponent
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);

    view_ = new QChartView(chart_, this); // takes the chart
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::white);
    view_->setRenderHint(QPainter::Antialiasing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    SetTitleVisible(false);
    sync();
}

TChart::~TChart() = default;

TLineSeries* TChart::AddLineSeries(const QString& title)
{
    auto series = std::make_unique<TLineSeries>();
    series->SetTitle(title);
    return AddSeries(std::move(series));
}

TBarSeries* TChart::AddBarSeries(const QString& title)
{
    auto series = std::make_unique<TBarSeries>();
    series->SetTitle(title);
    return AddSeries(std::move(series));
}

void TChart::attach(std::unique_ptr<TChartSeries> series)
{
    if (!series)
        throw std::invalid_argument("TChart::AddSeries: no series");
    series_.reserve(series_.size() + 1);
    series->color_ = PaletteColor(SeriesCount());
    series->chart_ = this;
    series->view_ = series->createView();
    chart_->addSeries(series->view_);
    series->view_->attachAxis(axisX_);
    series->view_->attachAxis(axisY_);
    series->dirty_ = true;
    series_.push_back(std::move(series));
    scheduleSync();
}

void TChart::RemoveAllSeries()
{
    for (auto& s : series_) {
        chart_->removeSeries(s->view_);
        delete s->view_;
        s->view_ = nullptr;
        s->chart_ = nullptr;
    }
    series_.clear();
    scheduleSync();
}

TChartSeries* TChart::Series(int index) const
{
    if (index < 0 || index >= SeriesCount())
        throwIndexError(index);
    return series_[static_cast<size_t>(index)].get();
}

void TChart::SetTitleText(const QString& text)
{
    titleText_ = text;
    chart_->setTitle(titleVisible_ ? titleText_ : QString());
}

void TChart::SetTitleVisible(bool on)
{
    titleVisible_ = on;
    chart_->setTitle(titleVisible_ ? titleText_ : QString());
}

void TChart::SetLegendVisible(bool on)
{
    legendVisible_ = on;
    scheduleSync();
}

QColor TChart::PaletteColor(int n)
{
    // Distinct on white and from each other; starts again after the last.
    static const QColor palette[] = {
        QColor(0x1F, 0x77, 0xB4),
        QColor(0xD6, 0x27, 0x28),
        QColor(0x2C, 0xA0, 0x2C),
        QColor(0xFF, 0x7F, 0x0E),
        QColor(0x94, 0x67, 0xBD),
        QColor(0x8C, 0x56, 0x4B),
        QColor(0xE3, 0x77, 0xC2),
        QColor(0x17, 0xBE, 0xCF),
        QColor(0x7F, 0x7F, 0x7F),
        QColor(0xBC, 0xBD, 0x22),
        QColor(0x00, 0x00, 0x80),
        QColor(0x80, 0x00, 0x00),
    };
    constexpr int size = static_cast<int>(std::size(palette));
    return palette[((n % size) + size) % size];
}

void TChart::Refresh()
{
    sync();
}

void TChart::scheduleSync()
{
    if (syncPending_)
        return;
    syncPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (syncPending_)
                Guarded([this] { sync(); });
        },
        Qt::QueuedConnection);
}

void TChart::sync()
{
    syncPending_ = false;
    for (auto& s : series_) {
        if (s->dirty_) {
            s->updateView();
            s->dirty_ = false;
        }
    }
    syncAxes();
    // Markers follow the series' views, so they are set after every change of them.
    bool listed = false;
    for (auto& s : series_) {
        for (QLegendMarker* marker : chart_->legend()->markers(s->view_))
            marker->setVisible(s->showInLegend_);
        listed = listed || s->showInLegend_;
    }
    // A legend without entries would still keep its band beside the plot.
    chart_->legend()->setVisible(legendVisible_ && listed);
}

void TChart::syncAxes()
{
    // The axis shows, at each position, the label of the first series that has a point there.
    QStringList labels;
    bool any = false;
    double lo = 0;
    double hi = 0;
    bool zero = false;
    for (auto& s : series_) {
        for (int i = static_cast<int>(labels.size()); i < s->Count(); ++i)
            labels.append(s->labels_[static_cast<size_t>(i)]);
        for (double v : s->values_) {
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
        zero = zero || (s->includesZero() && s->Count() > 0);
    }
    if (labels != shownLabels_ || axisX_->count() != labels.size()) {
        axisX_->setCategories(uniqued(labels));
        shownLabels_ = labels;
    }
    fitAxisLabels();

    if (!any) {
        lo = 0;
        hi = 1;
    }
    if (zero) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (lo == hi) {
        const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    axisY_->setRange(lo, hi);
    axisY_->applyNiceNumbers();
}

void TChart::fitAxisLabels()
{
    // Upright labels while they fit side by side, else turned to read upwards.
    const QFontMetrics fm(axisX_->labelsFont());
    int widest = 0;
    for (const QString& label : shownLabels_)
        widest = std::max(widest, fm.horizontalAdvance(label));
    const qreal needed = static_cast<qreal>(widest + fm.averageCharWidth()) * shownLabels_.size();
    const qreal room = chart_->plotArea().width() > 0 ? chart_->plotArea().width() : width();
    axisX_->setLabelsAngle(needed > room ? -90 : 0);
}

void TChart::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitAxisLabels();
}

QStringList TChart::AxisLabels()
{
    Refresh();
    QStringList out = axisX_->categories();
    for (QString& label : out)
        label.remove(kUniquer);
    return out;
}

QStringList TChart::LegendTitles()
{
    Refresh();
    QStringList out;
    if (!legendVisible_)
        return out;
    // The markers' own visibility reads false until the legend is first laid out on
    // screen, so whether an entry is kept out is taken from its series.
    for (QLegendMarker* marker : chart_->legend()->markers()) {
        const auto owner = std::find_if(
            series_.begin(), series_.end(), [&](const auto& s) { return s->view_ == marker->series(); });
        if (owner != series_.end() && (*owner)->showInLegend_)
            out.append(marker->label());
    }
    return out;
}

double TChart::ValueAxisMin()
{
    Refresh();
    return axisY_->min();
}

double TChart::ValueAxisMax()
{
    Refresh();
    return axisY_->max();
}

} // namespace vrn::platform
