/*
 * Tests a string grid's cell storage, its settings and its deferred repainting. The content tests
 * resize, append and clear columns and check that texts inside the remaining range survive, that
 * new cells read empty and that reads or writes outside the grid do nothing. The settings tests
 * expect exceptions with exact texts and check that the current row moves when its row is cut
 * away. The batch tests show the grid, count viewport paints with a PaintCounter filter and check
 * that paints and scroll ranges wait for the event loop, or for the outermost EndUpdate when
 * BeginUpdate calls nest. The fixture's grid reads five by five here, with one fixed row and row 1
 * current.
 */
#include "string_grid_fixture.h"

#include "support/text.h"

namespace {

using namespace vrn::test::grid;
using vrn::test::q;

// --- contents -----------------------------------------------------------------------------

TEST_F(GridTest, ResizingKeepsTheRemainingTextsAndNewCellsAreEmpty)
{
    // Each case gives the column and row counts that a filled four by four grid is cut or grown
    // to.
    struct Case {
        const char* name;
        int cols;
        int rows;
    };
    const Case cases[] = {
        {"fewer columns", 2, 4},
        {"fewer rows", 4, 2},
        {"more of both", 6, 7},
        {"fewer of both", 3, 3},
        {"one cell", 1, 1},
    };
    // For "fewer of both" (3, 3) only cells with both indices below 3 keep their text, so after
    // growing to eight by eight, (3, 0) and (0, 3) read empty.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        fill(g);
        g.SetColCount(k.cols);
        g.SetRowCount(k.rows);
        EXPECT_EQ(g.ColCount(), k.cols);
        EXPECT_EQ(g.RowCount(), k.rows);
        // Growing again must not bring back a removed text.
        g.SetColCount(8);
        g.SetRowCount(8);
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                // A cell keeps its text only if it lies inside both the first four by four grid
                // and the resized one: "more of both" (6, 7) gives min 4 and 4, so columns 4 and 5
                // were added and must read empty.
                const bool kept = c < std::min(4, k.cols) && r < std::min(4, k.rows);
                EXPECT_EQ(g.Cells(c, r), kept ? cellText(c, r) : QString()) << c << "," << r;
            }
    }
}

// The grid grows by one column 60 times from two, and each new column is filled before the next is
// added, so every earlier column must survive later growth.
TEST_F(GridTest, AppendingColumnsOneAtATimeKeepsEveryColumn)
{
    // The statement loaders cut back to two columns and add one per report date.
    grid->SetRowCount(120);
    grid->SetColCount(2);
    for (int k = 0; k < 60; ++k) {
        grid->SetColCount(grid->ColCount() + 1);
        // The new column is the last one: on the first pass the count goes from 2 to 3, so column
        // 2 is filled.
        const int col = grid->ColCount() - 1;
        for (int r = 0; r < 120; ++r)
            grid->SetCells(col, r, cellText(col, r));
    }
    // Two starting columns plus 60 added gives 62.
    ASSERT_EQ(grid->ColCount(), 62);
    for (int c = 2; c < 62; ++c)
        for (int r = 0; r < 120; ++r)
            ASSERT_EQ(grid->Cells(c, r), cellText(c, r));
    // Cutting back to two columns and adding one again must give a column 2 without its former
    // texts.
    grid->SetColCount(2);
    grid->SetColCount(3);
    for (int r = 0; r < 120; ++r)
        EXPECT_TRUE(grid->Cells(2, r).isEmpty());
}

// The loaders write UTF-8 texts into columns that a reload cut away and added again: every
// cell of an added column starts empty, each text replaces the whole former one, and a copy
// of a cell's text taken before keeps its own text.
TEST_F(GridTest, Utf8TextsFillReaddedColumnsWithoutLeftoversOrTouchingCopies)
{
    grid->SetRowCount(4);
    grid->SetColCount(2);
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"123456789", "7"},
        {"1", "-123456789012345678901234567890.25"},
        {"示例科技", "12.5"},
        {"-0.4", "货币资金"},
    };
    // Copies of the first texts are taken while column 2 still holds them and are checked after
    // the column is cut and written again.
    std::vector<QString> copies;
    grid->SetColCount(3);
    for (int r = 0; r < 4; ++r) {
        grid->SetCellText(2, r, cases[r].first);
        copies.push_back(grid->Cells(2, r));
    }
    // Cutting to two and growing to four re-adds columns 2 and 3, which must both start empty.
    grid->SetColCount(2);
    grid->SetColCount(4);
    for (int c = 2; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(grid->Cells(c, r).isEmpty()) << c << "," << r;
    for (int r = 0; r < 4; ++r)
        grid->SetCellText(2, r, cases[r].second);
    // Each new text replaces the whole old one: "123456789" followed by "7" must read "7", with
    // nothing of the longer text left behind.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(grid->Cells(2, r), q(cases[r].second)) << r;
        EXPECT_EQ(copies[r], q(cases[r].first)) << r;
    }
    // An empty text clears the cell.
    grid->SetCellText(2, 0, "");
    EXPECT_TRUE(grid->Cells(2, 0).isEmpty());
    grid->SetCellText(7, 0, "outside"); // ignored, as SetCells
    // The column count is still four, so a write past the last column does not grow the grid.
    EXPECT_EQ(grid->ColCount(), 4);
}

TEST_F(GridTest, CellsOutsideTheGridReadEmptyAndIgnoreWrites)
{
    grid->SetCells(0, 0, QStringLiteral("a"));
    // The points cover negative indices, an index equal to the count (5 in the five by five grid)
    // and one far beyond.
    for (const QPoint& p : {QPoint(-1, 0), QPoint(0, -1), QPoint(5, 0), QPoint(0, 5), QPoint(99, 99)}) {
        grid->SetCells(p.x(), p.y(), QStringLiteral("x"));
        EXPECT_TRUE(grid->Cells(p.x(), p.y()).isEmpty());
    }
    // The counts are unchanged, so none of the outside writes grew the grid, and the one write
    // inside it is intact.
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("a"));
}

TEST_F(GridTest, BadSettingsAreRefusedWithClearErrors)
{
    // act is the call that must throw; message is compared with the exception's what() text.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string message;
    };
    // Against the five by five grid with one fixed row: five fixed rows is not less than five
    // rows, index 5 is one past the last, and row 0 and column 0 are fixed, so none of them can be
    // current.
    const std::vector<Case> cases = {
        {"fixed rows", [this] { grid->SetFixedRows(5); }, "Fixed row count must be less than row count"},
        {"fixed cols", [this] { grid->SetFixedCols(5); },
            "Fixed column count must be less than column count"},
        {"negative fixed", [this] { grid->SetFixedRows(-1); }, "Fixed row count must not be negative"},
        {"column width", [this] { grid->SetColWidths(5, 10); }, "Grid index out of range"},
        {"row height", [this] { grid->SetRowHeights(-1, 10); }, "Grid index out of range"},
        {"row beyond", [this] { grid->SetRow(5); }, "Grid index out of range"},
        {"fixed row", [this] { grid->SetRow(0); }, "Grid index out of range"},
        {"fixed col", [this] { grid->SetCol(0); }, "Grid index out of range"},
        {"default width", [this] { grid->SetDefaultColWidth(-2); },
            "Default column width must not be negative"},
        {"line width", [this] { grid->SetGridLineWidth(-1); }, "Grid line width must not be negative"},
        {"end update", [this] { grid->EndUpdate(); }, "EndUpdate without BeginUpdate"},
    };
    // A case that returns without throwing is recorded as a failure; one that throws must give
    // exactly its message.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.act();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), k.message);
        }
    }
    // After every refused call the fixed row count and the current row still hold their earlier
    // values.
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Row(), 1);
}

// A row count of zero is raised to one, and the fixed rows drop to zero so that they stay fewer
// than the rows, which leaves row 0 current.
TEST_F(GridTest, TooFewRowsGiveOneRowAndLessFixedRows)
{
    grid->SetRowCount(0);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->Row(), 0);
}

TEST_F(GridTest, ShrinkingBelowTheCurrentRowMovesItAndTellsOnlyTheSelectHandler)
{
    // The company list: no fixed rows, cut back to one row on every refill.
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetColCount(2);
    grid->SetRowCount(10);
    // SetRow reports whether the row became current; row 7 needs the ten rows set just before.
    ASSERT_TRUE(grid->SetRow(7));
    logEvents();
    grid->OnSelectCell = [this](int col, int row, bool& can) {
        log.push_back("select " + std::to_string(col) + "," + std::to_string(row));
        can = false; // a row that is gone cannot be kept
    };
    // Row 7 no longer exists in a one-row grid, so the current row becomes 0.
    grid->SetRowCount(1);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(grid->Col(), 1);
    // The handler is called once, with the new cell, and the row still moves although it answered
    // false.
    EXPECT_EQ(log, (std::vector<std::string>{"select 1,0"}));
    log.clear();
    grid->SetRowCount(5); // the current row stays: nobody is told
    EXPECT_TRUE(log.empty());
}

// --- batch updates ------------------------------------------------------------------------

TEST_F(GridTest, FillingManyCellsPaintsOnceWhenTheEventLoopRuns)
{
    // Both scroll bars are kept shown, so their maxima follow the grid's size.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showFocused();
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    // The range before filling is kept to show that it is unchanged until the event loop runs.
    const int maxBefore = grid->horizontalScrollBar()->maximum();

    grid->SetRowCount(120);
    grid->SetColCount(2);
    for (int k = 0; k < 60; ++k) {
        grid->SetColCount(grid->ColCount() + 1);
        for (int r = 0; r < 120; ++r)
            grid->SetCells(grid->ColCount() - 1, r, cellText(k, r));
    }
    // Filling runs without the event loop, so no paint has happened yet.
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), maxBefore); // recomputed later, once
    // Running the event loop must give a single paint for all the filling, and updated scroll
    // ranges for 62 columns and 120 rows.
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 40);
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 100);
}

TEST_F(GridTest, NestedUpdatesHoldEverythingUntilTheLastEnd)
{
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showFocused();
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    const int maxBefore = grid->verticalScrollBar()->maximum();
    // Updates are begun twice, so the first EndUpdate at the next steps must still hold paints,
    // scroll ranges and the move to row 400.
    grid->BeginUpdate();
    grid->BeginUpdate();
    grid->SetRowCount(500);
    fill(*grid);
    ASSERT_TRUE(grid->SetRow(400));
    grid->EndUpdate();
    settle();
    EXPECT_EQ(counter.paints, 0);
    // Even after the event loop has run, the range still fits the old five-row grid, because one
    // BeginUpdate is still open.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), maxBefore); // still the five-row grid
    // The outermost EndUpdate applies everything at once: the range grows at once without the
    // event loop, and the held move to row 400 brings that row into view.
    grid->EndUpdate();
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 400);
    EXPECT_FALSE(grid->CellRect(1, 400).isEmpty()); // the move scrolled at the end
    settle();
    // All the held changes give one paint.
    EXPECT_EQ(counter.paints, 1);
}

} // namespace
