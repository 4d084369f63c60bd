// StylePlainGrid and FitFigureColumns: the shared look of plain grids and the widths of figure columns.
#pragma once

#include <QString>

namespace vrn::platform {

class TStringGrid;

// The look of a plain owner-drawn grid (the comparison's and the indicator's): flat, white,
// silver fixed cells, 20 px rows, whole-row selection, drawn by its OnDrawCell alone.
// `objectName` names the grid.
void StylePlainGrid(TStringGrid* grid, const char* objectName);

// Pixels a column of `grid` needs to show `text` whole, as PaintGridCell and the grid's own
// drawing write it on the grid's screen: its advance in the cell font and in the grid's
// font, whichever is wider, and kFigurePadding on either side.
int FigureColumnWidth(const TStringGrid& grid, const QString& text);

// Gives the columns first..last of `grid` one width: `width`, or more where a figure in them
// (IsFigureText) needs it by FigureColumnWidth, so that none shows as a "#" fill.
void FitFigureColumns(TStringGrid& grid, int first, int last, int width);

} // namespace vrn::platform
