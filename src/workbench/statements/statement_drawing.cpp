#include "workbench/statements/statement_drawing.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <stdexcept>

#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/grid_look.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::statements {

using vrn::platform::ColorToQColor;
using vrn::platform::PaintGridCell;
using vrn::platform::TStringGrid;

namespace {

const QString& chartMark()
{
    static const QString mark = vrn::platform::Utf8ToQString(kChartMark);
    return mark;
}

std::string trimmedUtf8(const QString& s)
{
    return vrn::platform::Trim(s.toStdString());
}

} // namespace

QColor SkinSelectionColor(const std::string& skin)
{
    if (skin == "2")
        return QColor(0x64, 0x97, 0xCF);
    if (skin == "3")
        return ColorToQColor(vrn::platform::clMoneyGreen);
    return QColor(0x87, 0xC9, 0xF4);
}

void DrawStatementCell(const TStringGrid& grid, int col, int row, QPainter& canvas, const QRect& rect,
    int selectedRow, const std::string& skin, bool editMode)
{
    if (editMode)
        return;
    const QColor cream = ColorToQColor(vrn::platform::clCream);
    const QString& text = grid.Cells(col, row);
    if (row == 0) {
        PaintGridCell(canvas, rect, cream, text, Qt::AlignHCenter);
    } else if (col == kLabelColumn) {
        // The label cell stays cream on the selected row too.
        PaintGridCell(canvas, rect, cream, text, Qt::AlignLeft);
    } else if (row == selectedRow) {
        PaintGridCell(canvas, rect, SkinSelectionColor(skin), text, Qt::AlignRight);
    } else {
        // Exactly "+": a padded mark charts, but does not colour the row.
        const bool marked = grid.Cells(kMarkColumn, row) == chartMark();
        PaintGridCell(canvas, rect, ColorToQColor(marked ? MarkedRowColor : vrn::platform::clWhite), text,
            Qt::AlignRight);
    }
}

void SelectStatementCell(int row, int& selectedRow, const TStringGrid& grid, bool& canSelect)
{
    selectedRow = std::min(row, grid.RowCount() - 1);
    canSelect = true;
}

bool ToggleMark(StatementKind kind, TStringGrid& grid, int row, bool editMode)
{
    if (editMode || row <= 0 || row >= grid.RowCount())
        return false;
    const std::string mark = trimmedUtf8(grid.Cells(kMarkColumn, row));
    // Only the cash-flow grid has headings; once "清除选择" emptied their "*" they chart like
    // any line item.
    if (kind == StatementKind::Cashflow && mark == kHeadingMark)
        return false;
    grid.SetCells(kMarkColumn, row, mark == kChartMark ? QString() : chartMark());
    return true;
}

void BindStatementGrid(TStringGrid& grid, StatementKind kind, int& selectedRow,
    std::function<std::string()> skin, std::function<bool()> editMode, std::function<void()> rebuildChart)
{
    if (!skin || !editMode || !rebuildChart)
        throw std::invalid_argument("BindStatementGrid: skin, editMode and rebuildChart are required");
    grid.SetDefaultDrawing(false);
    grid.OnDrawCell = [&grid, &selectedRow, skin, editMode](int col, int row, QPainter& canvas,
                          const QRect& rect, vrn::platform::TGridDrawState) {
        DrawStatementCell(grid, col, row, canvas, rect, selectedRow, skin(), editMode());
    };
    grid.OnSelectCell = [&grid, &selectedRow](int, int row, bool& canSelect) {
        SelectStatementCell(row, selectedRow, grid, canSelect);
        // The drawing depends on the remembered row, which the grid does not know.
        grid.Invalidate();
    };
    // The label column is fixed, so a press there moves no cell by itself; in browse mode it
    // selects its row, so that the double-click which may follow acts on that row. The hidden
    // mark column takes the current cell, which keeps the view from scrolling sideways.
    grid.OnMouseDown = [&grid, editMode](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) {
        int col = -1;
        int row = -1;
        if (button != Qt::LeftButton || editMode() || !grid.MouseToCell(pos, col, row))
            return;
        if (col == kLabelColumn && row >= grid.FixedRows() && row != grid.Row())
            grid.SetCurrentCell(kMarkColumn, row);
    };
    // A value typed in edit mode longer than its column widens it, so that it shows whole.
    grid.OnSetEditText = [&grid](int col, int, const QString& value) {
        if (vrn::platform::IsFigureText(value))
            grid.SetColWidths(
                col, std::max(grid.ColWidths(col), vrn::platform::FigureColumnWidth(grid, value)));
    };
    grid.OnDblClick = [&grid, kind, editMode, rebuildChart] {
        if (ToggleMark(kind, grid, grid.Row(), editMode())) {
            grid.Invalidate();
            rebuildChart();
        }
    };
}

void DrawStockCell(const TStringGrid& grid, int col, int row, QPainter& canvas, const QRect& rect,
    int selectedRow, const std::string& skin)
{
    const QColor brush
        = row == selectedRow ? SkinSelectionColor(skin) : ColorToQColor(vrn::platform::clWhite);
    PaintGridCell(canvas, rect, brush, grid.Cells(col, row), Qt::AlignHCenter);
}

void BindStockGrid(TStringGrid& grid, int& selectedRow, std::function<std::string()> skin)
{
    if (!skin)
        throw std::invalid_argument("BindStockGrid: skin is required");
    grid.SetDefaultDrawing(false);
    grid.OnDrawCell = [&grid, &selectedRow, skin](int col, int row, QPainter& canvas, const QRect& rect,
                          vrn::platform::TGridDrawState) {
        DrawStockCell(grid, col, row, canvas, rect, selectedRow, skin());
    };
    grid.OnSelectCell = [&grid, &selectedRow](int, int row, bool& canSelect) {
        SelectStockCell(row, selectedRow, grid, canSelect);
        grid.Invalidate();
    };
}

} // namespace vrn::statements
