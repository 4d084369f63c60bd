// GridCellFont, CellTextToDraw and PaintGridCell: how an owner-drawn grid cell is painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QFontMetricsF;
class QPainter;
class QRect;

namespace vrn::platform {

// "微软雅黑" 9 pt, the font of the owner-drawn grid cells.
QFont GridCellFont();

// Pixels a figure keeps clear inside its cell on the side it is aligned to, as spreadsheets
// do, so that two neighbouring figures never read as one number.
inline constexpr int kFigurePadding = 4;

// A figure: optional sign, digits (grouping commas allowed) with an optional point, an
// optional exponent and an optional closing "%"; blanks around it are allowed.
bool IsFigureText(const QString& text);

// What `width` pixels of a cell show of `text` in `metrics`: the text itself where it fits
// (its exact, unrounded width); a figure that does not fit is as many "#" as fit whole, as
// spreadsheets show it, so that the part of its digits the cell could hold never passes for
// another figure (the whole figure shows once the column is made wide enough). Any other text
// is left to be clipped at the cell's edge.
QString CellTextToDraw(const QString& text, const QFontMetricsF& metrics, int width);

// Paints one owner-drawn grid cell: fills the whole rect with `brush`, then draws `text` in
// black with GridCellFont() on one line, vertically centred, as CellTextToDraw gives it for
// the width it has. Right-aligned text keeps kFigurePadding clear at the right edge, and is
// drawn into the part of the rect inside the painter's device when the rect runs past its
// right edge; centred text fits within kFigurePadding less than the rect and stays centred in
// it; left-aligned text starts at the left edge, without margin, and is cut kFigurePadding
// before the right one. The painter keeps brush, font and pen afterwards, as a canvas would.
void PaintGridCell(
    QPainter& canvas, const QRect& rect, const QColor& brush, const QString& text, Qt::Alignment align);

} // namespace vrn::platform
