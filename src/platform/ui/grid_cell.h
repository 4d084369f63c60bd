// GridCellFont, CellTextToDraw and PaintGridCell: how an owner-drawn grid cell is painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QFontMetrics;
class QPainter;
class QRect;

namespace vrn::platform {

// "微软雅黑" 9 pt, the font of the owner-drawn grid cells.
QFont GridCellFont();

// A figure: optional sign, digits (grouping commas allowed) with an optional point, an
// optional exponent and an optional closing "%"; blanks around it are allowed.
bool IsFigureText(const QString& text);

// What a cell `width` pixels wide shows of `text` in `metrics`: the text itself where it
// fits; a figure that does not fit is a row of "#" across the cell, as spreadsheets show it,
// so that the part of its digits the cell could hold never passes for another figure (the
// whole figure shows once the column is made wide enough). Any other text is left to be
// clipped at the cell's edge.
QString CellTextToDraw(const QString& text, const QFontMetrics& metrics, int width);

// Paints one owner-drawn grid cell: fills the whole rect with `brush`, then draws `text` in
// black with GridCellFont() on one line, vertically centred, without margin, as
// CellTextToDraw gives it for the rect's width; right-aligned text of a rect that runs past
// the right edge of the painter's device is drawn into the part inside it. The painter keeps
// brush, font and pen afterwards, as a canvas would.
void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align);

} // namespace vrn::platform
