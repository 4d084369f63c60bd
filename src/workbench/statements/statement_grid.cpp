#include "workbench/statements/statement_grid.h"

#include "platform/ui/string_grid.h"

namespace vrn::statements {

namespace {
QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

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
    grid.SetColCount(kFirstDateColumn);
    const QString headingMark = toQString(kHeadingMark);
    grid.SetCells(kMarkColumn, 0, headingMark);
    for (int row = 1; row < rows; ++row)
        grid.SetCells(kMarkColumn, row, QString());
    grid.SetCells(kLabelColumn, 0, toQString(kHeaderLabel));
    for (int row = 1; row < rows; ++row) {
        grid.SetCells(kLabelColumn, row, toQString(RowLabel(kind, row)));
        if (IsHeadingRow(kind, row))
            grid.SetCells(kMarkColumn, row, headingMark);
    }
    grid.SetColWidths(kMarkColumn, -1);
}

} // namespace vrn::statements
