#include "platform/ui/grid_cell.h"

#include <QPainter>
#include <QRect>

namespace vrn::platform {

QFont GridCellFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    return font;
}

void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align)
{
    canvas.setBrush(brush);
    canvas.fillRect(rect, brush);
    canvas.setFont(GridCellFont());
    canvas.setPen(QColor(Qt::black));
    canvas.drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

} // namespace vrn::platform
