/*
 * GridUpdateScope pairs BeginUpdate in its constructor with EndUpdate in its destructor.
 * LayoutStatementGrid uses it so the whole reset shows as one repaint.
 */
#include "workbench/statements/statement_grid.h"

#include "platform/text/qt_text.h"
#include "platform/ui/string_grid.h"

namespace vrn::statements {

using vrn::platform::Utf8ToQString;

GridUpdateScope::GridUpdateScope(vrn::platform::TStringGrid& grid)
    : grid_(grid)
{
    grid_.BeginUpdate();
}

GridUpdateScope::~GridUpdateScope()
{
    grid_.EndUpdate();
}

void LayoutStatementGrid(StatementKind kind, vrn::platform::TStringGrid& grid)
{
    GridUpdateScope scope(grid);
    const int rows = GridRowCount(kind);
    grid.SetRowCount(rows);
    // Two columns remain, label and mark, which drops every date column of an earlier load.
    grid.SetColCount(kFirstDateColumn);
    const QString headingMark = Utf8ToQString(kHeadingMark);
    grid.SetCells(kMarkColumn, 0, headingMark);
    // Every mark is emptied before the headings get their "*", so no earlier "+" survives.
    for (int row = 1; row < rows; ++row)
        grid.SetCells(kMarkColumn, row, QString());
    grid.SetCells(kLabelColumn, 0, Utf8ToQString(kHeaderLabel));
    for (int row = 1; row < rows; ++row) {
        grid.SetCells(kLabelColumn, row, Utf8ToQString(RowLabel(kind, row)));
        if (IsHeadingRow(kind, row))
            grid.SetCells(kMarkColumn, row, headingMark);
    }
    // A width of -1 keeps the mark column hidden.
    grid.SetColWidths(kMarkColumn, -1);
}

} // namespace vrn::statements
