#include "platform/ui/grid_look.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/gfx/graphics.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"

namespace vrn::platform {

void StylePlainGrid(TStringGrid* grid, const char* objectName)
{
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setFrameShape(QFrame::NoFrame);
    grid->SetColor(Qt::white);
    grid->SetFixedColor(ColorToQColor(clSilver));
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultDrawing(false);
    grid->SetRowSelect(true);
}

int FigureColumnWidth(const TStringGrid& grid, const QString& text)
{
    // Measured on the viewport, as the painter measures it there, so that the "#" test of
    // CellTextToDraw finds the figure fitting.
    const QWidget* view = grid.viewport();
    const qreal cellFont = QFontMetricsF(GridCellFont(), view).horizontalAdvance(text);
    const qreal gridFont = QFontMetricsF(grid.font(), view).horizontalAdvance(text);
    return static_cast<int>(std::ceil(std::max(cellFont, gridFont))) + 2 * kFigurePadding;
}

void FitFigureColumns(TStringGrid& grid, int first, int last, int width)
{
    last = std::min(last, grid.ColCount() - 1);
    for (int col = std::max(first, 0); col <= last; ++col)
        for (int row = 0; row < grid.RowCount(); ++row)
            if (const QString& text = grid.Cells(col, row); IsFigureText(text))
                width = std::max(width, FigureColumnWidth(grid, text));
    for (int col = std::max(first, 0); col <= last; ++col)
        grid.SetColWidths(col, width);
}

} // namespace vrn::platform
