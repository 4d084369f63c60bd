#include "platform/ui/grid_cell.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <algorithm>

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

QString CellTextToDraw(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width || !IsFigureText(text))
        return text;
    // As many as fit, no part of one. A '#' may be a fraction of a pixel wider or narrower than
    // its rounded advance, so the estimate is corrected both ways.
    const int hash = std::max(metrics.horizontalAdvance(QLatin1Char('#')), 1);
    QString fill(std::max(width, 0) / hash, QLatin1Char('#'));
    while (!fill.isEmpty() && metrics.horizontalAdvance(fill) > width)
        fill.chop(1);
    while (metrics.horizontalAdvance(fill + QLatin1Char('#')) <= width)
        fill += QLatin1Char('#');
    return fill;
}

void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align)
{
    canvas.setBrush(brush);
    canvas.fillRect(rect, brush);
    canvas.setFont(GridCellFont());
    canvas.setPen(QColor(Qt::black));
    // A right-aligned figure in a column half in view (past the right edge of what is
    // painted) is written into the part that shows: cut at the edge it would show its leading
    // digits as a smaller figure. Names and dates are left to be clipped.
    QRect shown = rect;
    if (const QPaintDevice* device = canvas.device(); device && (align & Qt::AlignRight))
        shown.setRight(std::min(rect.right(), device->width() - 1));
    canvas.drawText(shown, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
        CellTextToDraw(text, canvas.fontMetrics(), shown.width()));
}

} // namespace vrn::platform
