// AxisLabelRuns and ValueAxisLabels: the labels a shown chart writes along its axes.
#pragma once

#include <QChart>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/chart.h"

namespace vrn::test {

// The labels that the category axis of a shown chart writes, read off its grabbed pixels:
// the runs of columns with dark (text) pixels in the band under the plot area, from left to
// right, first and last column of each. A label's characters stand a few pixels apart at
// most, two labels far more, so labels that ran into each other show as one run.
inline std::vector<std::pair<int, int>> AxisLabelRuns(vrn::platform::TChart& chart)
{
    chart.Refresh();
    QCoreApplication::processEvents(); // Qt Charts lays the axis out
    const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect plot = chart.QtChart()->plotArea().toAlignedRect();
    // Below the axis line and its ticks, above the chart's bottom margin.
    const int top = plot.bottom() + 6;
    const int bottom = std::min(image.height() - 3, plot.bottom() + 30);
    constexpr int kLetterGap = 5;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = top; y <= bottom && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        if (!dark)
            continue;
        if (!runs.empty() && x - runs.back().second <= kLetterGap)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// The texts that the value axis of a shown chart writes beside its plot, from the bottom up.
inline QStringList ValueAxisLabels(vrn::platform::TChart& chart)
{
    chart.Refresh();
    const QRectF plot = chart.QtChart()->plotArea();
    std::vector<std::pair<qreal, QString>> found;
    for (QGraphicsItem* item : chart.QtChart()->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        const QRectF r = text->sceneBoundingRect();
        if (r.right() <= plot.left() + 1)
            found.emplace_back(-r.center().y(), text->toPlainText());
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found)
        out.append(f.second);
    return out;
}

// How many columns of dark pixels `text` takes when written in `font`, black on white: the
// width a whole label shows, whatever font the system stands in.
inline int TextInkWidth(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, 5 + metrics.ascent(), text);
    painter.end();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace vrn::test
