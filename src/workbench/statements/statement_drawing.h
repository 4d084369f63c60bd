// Drawing, row selection and chart marks of the statement grids and the company list.
#pragma once

#include <QColor>
#include <functional>
#include <string>

#include "platform/gfx/graphics.h"
#include "workbench/statements/statement_tables.h"

class QPainter;
class QRect;

namespace vrn::platform {
class TStringGrid;
}

// Owner drawing, row memory and chart marks of the three statement grids, and the drawing
// of the company list. Free functions on bare grids, so the main window only binds them.
namespace vrn::statements {

// Shown under every statement grid.
inline constexpr const char* kStatementGridHint
    = "双击表格中数据行，可以将该行数据放入图形中分析，再次双击则从图形中去除。";

// Data cells of a row marked "+" for the chart, whatever the skin.
inline constexpr vrn::platform::TColor MarkedRowColor = vrn::platform::MakeColor(0xFF, 0xCE, 0x9D);

// Colour of a grid's selected row for skin "1" (#87C9F4), "2" (#6497CF) or "3" (clMoneyGreen).
// Any other text falls back to skin "1", so a damaged option still shows the selection.
QColor SkinSelectionColor(const std::string& skin);

// Draw-cell handler of a statement grid in browse mode. Precedence: row 0 cream and centred;
// the remembered row in the skin's selection colour (its label cell cream, left-aligned);
// column 0 cream, left-aligned; then a row whose mark is exactly "+" in MarkedRowColor, any
// other cell white, both right-aligned. Text black, "微软雅黑" 9 pt, one line, vertically
// centred, as PaintGridCell draws it: labels from the cell's left edge, figures the figure
// padding short of its right edge. In edit mode it draws nothing: the grid's own drawing stays.
void DrawStatementCell(const vrn::platform::TStringGrid& grid, int col, int row, QPainter& canvas,
    const QRect& rect, int selectedRow, const std::string& skin, bool editMode);

// Select-cell handler of a statement grid: remembers the row (never past the last one) and
// allows every selection.
void SelectStatementCell(int row, int& selectedRow, const vrn::platform::TStringGrid& grid, bool& canSelect);

// Double-click on `row` (the grid's current row): flips its chart mark between "+" and empty
// (a trimmed "+" empties it, anything else becomes "+"). Nothing happens in edit mode, on the
// header row or outside the grid, nor on a cash-flow row whose trimmed mark is "*" (a section
// heading that still holds it). Returns true when a mark changed and the chart must be rebuilt.
bool ToggleMark(StatementKind kind, vrn::platform::TStringGrid& grid, int row, bool editMode);

// Installs the three handlers on a statement grid, a mouse-down handler by which a left
// press on a line item's label selects its row in browse mode, and an edit handler by which a
// typed figure wider than its column widens that column, and switches its default drawing
// off, as browse mode wants. `skin` is read at every cell drawn, `editMode` at every cell and
// double-click; `rebuildChart` runs after every mark change, and a failure of it leaves the
// mark set. `selectedRow` must outlive the grid's handlers. Null functions: std::invalid_argument.
void BindStatementGrid(vrn::platform::TStringGrid& grid, StatementKind kind, int& selectedRow,
    std::function<std::string()> skin, std::function<bool()> editMode, std::function<void()> rebuildChart);

// Draw-cell handler of the company list: the row `selectedRow` in the skin's selection colour,
// every other row white; text black, "微软雅黑" 9 pt, centred both ways.
void DrawStockCell(const vrn::platform::TStringGrid& grid, int col, int row, QPainter& canvas,
    const QRect& rect, int selectedRow, const std::string& skin);

// Select-cell handler of the company list: the same rule as the statement grids.
inline void SelectStockCell(
    int row, int& selectedRow, const vrn::platform::TStringGrid& grid, bool& canSelect)
{
    SelectStatementCell(row, selectedRow, grid, canSelect);
}

// Installs the draw-cell and select-cell handlers on the company list and switches its default
// drawing off; its click handler stays the caller's. Null `skin`: std::invalid_argument.
void BindStockGrid(vrn::platform::TStringGrid& grid, int& selectedRow, std::function<std::string()> skin);

} // namespace vrn::statements
