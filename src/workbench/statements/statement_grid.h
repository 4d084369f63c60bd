// LayoutStatementGrid and GridUpdateScope: a statement grid's layout and its batched updates.
#pragma once

#include "workbench/statements/statement_tables.h"

namespace vrn::platform {
class TStringGrid;
}

namespace vrn::statements {

// Lays a grid out as a statement grid of one kind: the header row, the labels, the hidden
// mark column with "*" on the header and the headings, and no value column. Clears every
// mark of an earlier layout.
void LayoutStatementGrid(StatementKind kind, vrn::platform::TStringGrid& grid);

// Keeps the grid from repainting while a batch of cells changes, even when the batch fails.
class GridUpdateScope {
public:
    explicit GridUpdateScope(vrn::platform::TStringGrid& grid);
    ~GridUpdateScope();
    GridUpdateScope(const GridUpdateScope&) = delete;
    GridUpdateScope& operator=(const GridUpdateScope&) = delete;

private:
    vrn::platform::TStringGrid& grid_;
};

inline constexpr int kLabelColumn = 0;
inline constexpr int kMarkColumn = 1;
inline constexpr int kFirstDateColumn = 2;

} // namespace vrn::statements
