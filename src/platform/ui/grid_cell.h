// GridCellFont and PaintGridCell: how an owner-drawn grid cell is painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QPainter;
class QRect;

namespace vrn::platform {

// "微软雅黑" 9 pt, the font of the owner-drawn grid cells.
QFont GridCellFont();

// Paints one owner-drawn grid cell: fills the whole rect with `brush`, then draws `text` in
// black with GridCellFont() on one line, vertically centred, without margin. The painter
// keeps brush, font and pen afterwards, as a canvas would.
void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align);

} // namespace vrn::platform
