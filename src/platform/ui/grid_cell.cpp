#include "platform/ui/grid_cell.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace vrn::platform {

QFont GridCellFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    return font;
}

bool IsFigureText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digitsAt = [&](bool commas) {
        const qsizetype start = i;
        while (i < n && (t[i].isDigit() || (commas && t[i] == u',' && i > start)))
            ++i;
        return i > start;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digits = digitsAt(true);
    if (i < n && t[i] == u'.') {
        ++i;
        digits = digitsAt(false) || digits;
    }
    if (!digits)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (!digitsAt(false))
            return false;
    }
    if (i < n && t[i] == u'%')
        ++i;
    return i == n;
}

QString CellTextToDraw(const QString& text, const QFontMetricsF& metrics, int width)
{
    // Only a figure can turn into '#': other text is never measured (a label's shaping is
    // the dearest part of drawing a cell).
    if (!IsFigureText(text) || metrics.horizontalAdvance(text) <= width)
        return text;
    // Every '#' advances as far as the one before, so the count that fits is one division;
    // unrounded, so that the fill never runs a fraction of a pixel past the cell.
    const qreal hash = metrics.horizontalAdvance(QLatin1Char('#'));
    if (width <= 0 || hash <= 0)
        return QString();
    return QString(static_cast<qsizetype>(std::floor(width / hash)), QLatin1Char('#'));
}

void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align)
{
    canvas.setBrush(brush);
    canvas.fillRect(rect, brush);
    canvas.setFont(GridCellFont());
    canvas.setPen(QColor(Qt::black));
    QRect box = rect;
    if (align & Qt::AlignRight) {
        // A right-aligned figure in a column half in view (past the right edge of what is
        // painted) is written into the part that shows: cut at the edge it would show its
        // leading digits as a smaller figure.
        if (const QPaintDevice* device = canvas.device())
            box.setRight(std::min(rect.right(), device->width() - 1));
        box.setRight(box.right() - kFigurePadding);
    } else if (align & Qt::AlignHCenter) {
        box.adjust(kFigurePadding / 2, 0, -(kFigurePadding - kFigurePadding / 2), 0);
    } else {
        // A label too long for its cell is cut short of a figure beside it.
        box.setRight(box.right() - kFigurePadding);
    }
    canvas.drawText(box, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
        CellTextToDraw(text, QFontMetricsF(canvas.fontMetrics()), box.width()));
}

} // namespace vrn::platform
