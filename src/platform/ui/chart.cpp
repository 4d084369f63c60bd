#include "platform/ui/chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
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

#include "platform/text/text.h"
#include "platform/ui/application.h"

namespace vrn::platform {

namespace {

[[noreturn]] void throwIndexError(int index)
{
    throw std::out_of_range(Substitute("List index out of bounds (%1)", {std::to_string(index)}));
}

// Makes a repeated label its own on the category axis; removed again where labels are read.
constexpr QChar kUniquer(0x200B);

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
    line->setMarkerSize(5);
    return line;
}

bool TLineSeries::canUseView(QAbstractSeries* view) const
{
    return qobject_cast<QLineSeries*>(view) != nullptr;
}

void TLineSeries::updateView()
{
    auto* line = static_cast<QLineSeries*>(view_);
    QList<QPointF> points;
    const size_t n = values_.size();
    if (n <= static_cast<size_t>(2 * kDrawnPointPairs)) {
        points.reserve(static_cast<qsizetype>(n));
        for (size_t i = 0; i < n; ++i)
            points.append(QPointF(static_cast<qreal>(i), values_[i]));
    } else {
        // Each run of points shows as the vertical stroke from its lowest to its highest
        // value, in the order they come, so that the drawn line keeps every peak.
        points.reserve(2 * kDrawnPointPairs);
        for (size_t run = 0; run < static_cast<size_t>(kDrawnPointPairs); ++run) {
            const size_t first = run * n / kDrawnPointPairs;
            const size_t last = (run + 1) * n / kDrawnPointPairs;
            size_t lo = first;
            size_t hi = first;
            for (size_t i = first + 1; i < last; ++i) {
                if (values_[i] < values_[lo])
                    lo = i;
                if (values_[i] > values_[hi])
                    hi = i;
            }
            const size_t a = std::min(lo, hi);
            const size_t b = std::max(lo, hi);
            points.append(QPointF(static_cast<qreal>(a), values_[a]));
            points.append(QPointF(static_cast<qreal>(b), values_[b]));
        }
    }
    line->replace(points); // one change for the whole series
    line->setPointsVisible(n <= static_cast<size_t>(kMarkedPoints));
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

bool TBarSeries::canUseView(QAbstractSeries* view) const
{
    return qobject_cast<QBarSeries*>(view) != nullptr;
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

namespace {

// Empties a Qt series that no series of ours shows any more.
void clearView(QAbstractSeries* view)
{
    if (auto* xy = qobject_cast<QXYSeries*>(view)) {
        xy->clear();
    } else if (auto* bars = qobject_cast<QBarSeries*>(view)) {
        for (QBarSet* set : bars->barSets())
            set->remove(0, set->count());
    }
}

// Most steps between the ticks of the value axis's rounded range.
constexpr int kMaxValueSteps = 5;

// Pixels a point's mark reaches beyond its centre, pen included: a point nearer the plot's
// edge than this would be cut by it.
constexpr double kMarkReach = 5;

// The value labels: amounts in full, with as many decimals as the step between ticks has;
// only beyond any amount an exponent.
QString valueLabelFormat(double step, double lo, double hi)
{
    if (!(step > 0) || std::max(std::abs(lo), std::abs(hi)) >= 1e15)
        return QStringLiteral("%.6g");
    int decimals = 0;
    for (double s = step; decimals < 12 && std::abs(s - std::round(s)) > 1e-6 * s; s *= 10)
        ++decimals;
    return QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f");
}

struct NiceScale {
    double lo;
    double hi;
    double step;
};

// The range from the highest multiple of a step at or below lo to the lowest one at or above
// hi, with the smallest step, 1, 2 or 5 times a power of ten, that takes at most `maxSteps`
// steps: every tick reads plainly, and neither end lies a whole step beyond the values.
NiceScale niceScale(double lo, double hi, int maxSteps)
{
    const double rough = (hi - lo) / maxSteps;
    if (!std::isfinite(rough) || rough <= 0)
        return {lo, hi, rough}; // near the limits of a double nothing rounds well
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    static constexpr double kMultiples[] = {1, 2, 5};
    for (int tries = 0; tries < 4 && std::isfinite(power); ++tries, power *= 10) {
        for (double m : kMultiples) {
            const double step = m * power;
            // The quotients may round across a whole number; the products decide.
            double first = std::floor(lo / step);
            if (first * step > lo)
                --first;
            else if ((first + 1) * step <= lo)
                ++first;
            double last = std::ceil(hi / step);
            if (last * step < hi)
                ++last;
            else if ((last - 1) * step >= hi)
                --last;
            last = std::max(first + 1, last);
            if (last - first <= maxSteps)
                return {first * step, last * step, step};
        }
    }
    return {lo, hi, rough};
}

// Room that the axis leaves a label beside its own text: Qt Charts shortens a label to the
// axis width shared out among its labels, less padding on both sides, so each share must
// hold the text and this.
constexpr int kLabelRoom = 12;

constexpr int kChartMargin = 4;

} // namespace

TChart::TChart(QWidget* parent)
    : QWidget(parent)
{
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundBrush(Qt::white);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
    chart_->legend()->setAlignment(Qt::AlignRight);

    // A value axis with labels only where we put them: a category axis would make one label
    // item for every position and shorten them all when they crowd.
    axisX_ = new QCategoryAxis;
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setGridLineVisible(false);
    axisX_->setRange(-0.5, 0.5);
    axisX_->setStartValue(-0.5);
    axisY_ = new QValueAxis;
    // Ticks on the round values only, so that the range may reach a little beyond them.
    axisY_->setTickType(QValueAxis::TicksDynamic);
    axisY_->setTickAnchor(0);
    axisY_->setTickInterval(0.25);
    // Labels are given room of their own (the dates by their step, the values by the axis's
    // width); shortening them would only cost a measurement per character at every change.
    axisX_->setTruncateLabels(false);
    axisY_->setTruncateLabels(false);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);

    view_ = new QChartView(chart_, this); // takes the chart
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::white);
    view_->setRenderHint(QPainter::Antialiasing);
    // The view would repaint only the areas Qt Charts reports changed, and those miss parts
    // of what a line drew (its point marks, its antialiased edges) when its points are
    // replaced or it is hidden: the whole plot is painted at every change instead.
    view_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The legend and the value labels change the plot's width, and with it the label step.
    QObject::connect(chart_, &QChart::plotAreaChanged, this, [this] {
        fitValueAxis();
        fitAxisLabels();
    });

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
    QAbstractSeries* view = nullptr;
    if (!spareViews_.empty()) {
        if (series->canUseView(spareViews_.front())) {
            view = spareViews_.front();
            spareViews_.erase(spareViews_.begin());
        } else {
            // A new Qt series goes after the spare ones; taking one of them later would put
            // its legend entry before this series'.
            dropSpareViews();
        }
    }
    if (!view) {
        view = series->createView();
        chart_->addSeries(view);
        view->attachAxis(axisX_);
        view->attachAxis(axisY_);
    }
    series->color_ = PaletteColor(SeriesCount());
    series->chart_ = this;
    series->view_ = view;
    series->dirty_ = true;
    series_.push_back(std::move(series));
    scheduleSync();
}

void TChart::dropSpareViews()
{
    for (QAbstractSeries* view : spareViews_) {
        chart_->removeSeries(view);
        delete view;
    }
    spareViews_.clear();
}

void TChart::RemoveAllSeries()
{
    std::vector<QAbstractSeries*> spare;
    spare.reserve(series_.size() + spareViews_.size());
    for (auto& s : series_) {
        spare.push_back(s->view_);
        s->view_ = nullptr;
        s->chart_ = nullptr;
    }
    spare.insert(spare.end(), spareViews_.begin(), spareViews_.end());
    spareViews_ = std::move(spare);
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
            s->view_->setVisible(true);
            s->dirty_ = false;
        }
    }
    for (QAbstractSeries* view : spareViews_) {
        if (view->isVisible()) {
            clearView(view);
            view->setVisible(false);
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
    for (QAbstractSeries* view : spareViews_) {
        for (QLegendMarker* marker : chart_->legend()->markers(view))
            marker->setVisible(false);
    }
    // A legend without entries would still keep its band beside the plot.
    chart_->legend()->setVisible(legendVisible_ && listed);
    view_->viewport()->update();
}

void TChart::syncAxes()
{
    // Each position takes the label of the first series that has a point there.
    QStringList labels;
    bool any = false;
    double lo = 0;
    double hi = 0;
    bool zero = false;
    bool marked = false;
    double markedLo = 0;
    double markedHi = 0;
    for (auto& s : series_) {
        for (int i = static_cast<int>(labels.size()); i < s->Count(); ++i)
            labels.append(s->labels_[static_cast<size_t>(i)]);
        for (double v : s->values_) {
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
            // Lines mark their points; bars stand on zero and need no room beyond their ends.
            if (!s->includesZero()) {
                markedLo = marked ? std::min(markedLo, v) : v;
                markedHi = marked ? std::max(markedHi, v) : v;
                marked = true;
            }
        }
        zero = zero || (s->includesZero() && s->Count() > 0);
    }
    if (labels != positionLabels_) {
        if (labels.size() != positionLabels_.size()) {
            // Positions sit on whole numbers; half a step of room on either side, as bars need.
            axisX_->setRange(-0.5, std::max<qreal>(0.5, static_cast<qreal>(labels.size()) - 0.5));
        }
        positionLabels_ = std::move(labels);
        const QFontMetrics fm(axisX_->labelsFont());
        widestLabel_ = 0;
        for (const QString& label : positionLabels_)
            widestLabel_ = std::max(widestLabel_, fm.horizontalAdvance(label));
        labelStep_ = 0; // written again below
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
    const NiceScale scale = niceScale(lo, hi, kMaxValueSteps);
    // All at once: the axis's own signals may ask for a fit before this one ends.
    roundLo_ = scale.lo;
    roundHi_ = scale.hi;
    roundStep_ = scale.step;
    marked_ = marked;
    markedLo_ = markedLo;
    markedHi_ = markedHi;
    fitValueAxis();
}

void TChart::fitValueAxis()
{
    // A change of the axis lays the chart out again at once, which asks for a fit in turn.
    if (fittingValueAxis_)
        return;
    fittingValueAxis_ = true;
    // The room depends on the plot's height, which the new labels may change.
    for (int pass = 0; pass < 3; ++pass) {
        const qreal plotHeight = chart_->plotArea().height();
        double lo = roundLo_;
        double hi = roundHi_;
        if (marked_) {
            // The plot clips what it draws, so a point at either end of the rounded range
            // would show half its mark: the range reaches beyond it by a mark's reach.
            const double share
                = std::min(0.25, kMarkReach / (plotHeight > 0 ? plotHeight : std::max(height(), 100)));
            for (int i = 0; i < 8; ++i) {
                const double room = (hi - lo) * share;
                const double newLo = std::min(lo, markedLo_ - room);
                const double newHi = std::max(hi, markedHi_ + room);
                if (newLo == lo && newHi == hi)
                    break;
                lo = newLo;
                hi = newHi;
            }
        }
        setValueAxis(lo, hi, roundLo_, roundStep_);
        if (chart_->plotArea().height() == plotHeight)
            break;
    }
    fittingValueAxis_ = false;
}

void TChart::setValueAxis(double lo, double hi, double anchor, double step)
{
    const QString format = valueLabelFormat(step, lo, hi);
    if (format != axisY_->labelFormat())
        axisY_->setLabelFormat(format);
    if (step > 0 && (step != axisY_->tickInterval() || anchor != axisY_->tickAnchor())) {
        // Qt Charts lays the ticks out at every single change, counting from the anchor by the
        // interval, so no state on the way may have a range or an anchor many intervals away:
        // an interval as wide as every value first, then the anchor and the range, then the
        // interval wanted.
        const double wide = std::max({std::abs(axisY_->min()), std::abs(axisY_->max()), std::abs(lo),
            std::abs(hi), std::abs(axisY_->tickAnchor()), std::abs(anchor), step});
        if (wide > axisY_->tickInterval())
            axisY_->setTickInterval(wide);
        axisY_->setTickAnchor(anchor);
        if (lo != axisY_->min() || hi != axisY_->max())
            axisY_->setRange(lo, hi);
        axisY_->setTickInterval(step);
        return;
    }
    // Qt Charts lays both axes out again at every range change: one change per rebuild.
    if (lo != axisY_->min() || hi != axisY_->max())
        axisY_->setRange(lo, hi);
}

void TChart::fitRightMargin()
{
    // The newest date is written centred on the last position, half a position in from the
    // plot's right edge; with no legend beside the plot its end would pass the chart's edge
    // and be cut off. The right margin grows to hold it.
    const QRectF plot = chart_->plotArea();
    const int count = static_cast<int>(positionLabels_.size());
    int wanted = kChartMargin;
    // A legend beside the plot leaves the date room enough; the margin then stays as it is,
    // so that the legend's own layout passes do not move the plot as well.
    if (count > 0 && plot.width() > 0 && !chart_->legend()->isVisible()) {
        const int margin = chart_->margins().right();
        const qreal halfPosition = plot.width() / count / 2;
        const qreal labelEnd = plot.right() - halfPosition + widestLabel_ / 2.0 + kChartMargin;
        const qreal edgeAtBase = chart_->size().width() - (margin - kChartMargin);
        wanted = std::max(kChartMargin, kChartMargin + static_cast<int>(std::ceil(labelEnd - edgeAtBase)));
    }
    if (wanted == chart_->margins().right() || fittingMargin_)
        return;
    fittingMargin_ = true;
    QMargins margins = chart_->margins();
    margins.setRight(wanted);
    chart_->setMargins(margins);
    fittingMargin_ = false;
}

void TChart::fitAxisLabels()
{
    fitRightMargin();
    const int count = static_cast<int>(positionLabels_.size());
    int step = 1;
    if (count > 1) {
        const qreal room = chart_->plotArea().width() > 0 ? chart_->plotArea().width() : width();
        // The axis gives each of its k labels (and one empty end label) an equal share.
        const auto fits = [&](int n) {
            const int labels = (count - 1) / n + 1;
            return room / (labels + 1) >= widestLabel_ + kLabelRoom;
        };
        while (step < count && !fits(step))
            ++step;
    }
    if (step == labelStep_)
        return;
    labelStep_ = step;

    // Qt Charts measures every label again at each single change; the axis hears of the
    // new labels once, when they are all in place.
    axisX_->blockSignals(true);
    for (const QString& label : axisX_->categoriesLabels())
        axisX_->remove(label);
    // Counted back from the newest position, which always keeps its label.
    std::vector<int> shown;
    for (int i = count - 1; i >= 0; i -= step)
        shown.push_back(i);
    QSet<QString> used;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        // The axis refuses a label it already holds, while report dates may repeat and
        // empty labels are common; an invisible suffix keeps every label its own.
        QString label = positionLabels_[*it];
        while (used.contains(label))
            label += kUniquer;
        used.insert(label);
        axisX_->append(label, *it);
    }
    axisX_->blockSignals(false);
    // Qt Charts leaves the line of an axis without labels where the last labels had it (and
    // at the scene's corner on a chart that never had any), so an empty axis shows none.
    axisX_->setLineVisible(count > 0);
    Q_EMIT axisX_->categoriesChanged();
}

void TChart::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitAxisLabels();
    view_->viewport()->update();
}

QStringList TChart::AxisLabels()
{
    Refresh();
    return positionLabels_;
}

QStringList TChart::ShownAxisLabels()
{
    Refresh();
    QStringList out = axisX_->categoriesLabels();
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
