/*
 * Tests the grid's geometry, scrolling and current cell by showing a real grid and checking cell
 * rectangles, hit tests, scroll bars and grabbed pixels. Each fixture test resizes the grid to 400
 * by 300 and installs a message box hook before anything runs. Where the order of events matters,
 * logEvents records each handler call together with the row that was current at the time of the
 * call. From that log a test can tell whether a cell was selected before or after OnMouseDown ran.
 */
#include "string_grid_fixture.h"

namespace {

using namespace vrn::test::grid;

// --- geometry -----------------------------------------------------------------------------

TEST_F(GridTest, HiddenColumnOrRowTakesNoSpaceAndIsNeverHit)
{
    // The same checks run twice, once hiding column 1 and once hiding row 1. Each pass builds its
    // own grid so the first pass leaves nothing behind.
    for (const bool hideColumn : {true, false}) {
        SCOPED_TRACE(hideColumn ? "column" : "row");
        TStringGrid g;
        g.resize(400, 300);
        g.SetColCount(4);
        g.SetRowCount(4);
        g.SetDefaultColWidth(50);
        g.SetDefaultRowHeight(20);
        g.SetColor(Qt::white);
        g.SetFixedColor(QColor(0x20, 0x40, 0x60));
        // A width or height of -1 hides the column or row, and the grid reads -1 back unchanged.
        if (hideColumn)
            g.SetColWidths(1, -1);
        else
            g.SetRowHeights(1, -1);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        settle();

        EXPECT_EQ(hideColumn ? g.ColWidths(1) : g.RowHeights(1), -1);
        EXPECT_TRUE(g.CellRect(1, 1).isEmpty());
        const QRect first = g.CellRect(0, 0);
        const QRect next = hideColumn ? g.CellRect(2, 0) : g.CellRect(0, 2);
        // The next one starts where the hidden one would have: after one grid line.
        if (hideColumn)
            EXPECT_EQ(next.left(), first.right() + 2);
        else
            EXPECT_EQ(next.top(), first.bottom() + 2);

        // Walks every pixel along one axis at offset 5, inside the fixed row or column. Only
        // successful hits are checked, so grid lines and space past the last cell may miss, but no
        // hit may land on index 1.
        const int extent = hideColumn ? g.viewport()->width() : g.viewport()->height();
        for (int p = 0; p < extent; ++p) {
            int col = -1;
            int row = -1;
            const QPoint pt = hideColumn ? QPoint(p, 5) : QPoint(5, p);
            if (g.MouseToCell(pt, col, row)) {
                ASSERT_NE(hideColumn ? col : row, 1) << p;
            }
        }

        // Exactly one grid line between the fixed corner and the next cell: the hidden one
        // draws no line of its own. Row 0 and column 0 are fixed, so the next cell is too.
        const QImage img = g.viewport()->grab().toImage();
        // at(offset) reads pixels just past the fixed corner's right or bottom edge. Offset 0 is
        // the corner's own last pixel, 1 is the single grid line, and 2 is the first pixel of the
        // fixed cell after the hidden one.
        const QPoint probe = first.center();
        const auto at = [&](int offset) {
            return hideColumn ? img.pixelColor(first.right() + offset, probe.y())
                              : img.pixelColor(probe.x(), first.bottom() + offset);
        };
        EXPECT_EQ(at(0), g.FixedColor());
        EXPECT_NE(at(1), g.FixedColor()); // the line
        EXPECT_NE(at(1), g.Color());
        EXPECT_EQ(at(2), g.FixedColor());
        // Cell (2,2) is not fixed, so its corner keeps the normal colour; hiding one index shifts
        // no colours.
        EXPECT_EQ(img.pixelColor(corner(g.CellRect(2, 2))), g.Color());
    }
}

TEST_F(GridTest, FixedRowsAndColumnsStayInViewWhileTheRestScrolls)
{
    grid->SetColCount(60);
    grid->SetRowCount(120);
    grid->SetDefaultColWidth(60);
    grid->SetDefaultRowHeight(20);
    grid->SetColor(Qt::white);
    grid->SetFixedColor(QColor(0x20, 0x40, 0x60));
    // The grid needs the focus for the Ctrl+End case to reach it.
    showFocused();
    const QRect fixedCorner = grid->CellRect(0, 0);
    ASSERT_FALSE(fixedCorner.isEmpty());

    // Each case scrolls in a different way. The loop first resets the view to top row 1 and left
    // column 1, so every case starts from the same place.
    struct Case {
        const char* name;
        std::function<void()> scroll;
    };
    const std::vector<Case> cases = {
        {"by program",
            [this] {
                grid->SetTopRow(50);
                grid->SetLeftCol(20);
            }},
        {"by the scroll bars",
            [this] {
                grid->verticalScrollBar()->setValue(30);
                grid->horizontalScrollBar()->setValue(10);
            }},
        {"to the end by keyboard", [this] { QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier); }},
        {"by the wheel",
            [this] {
                // An angle delta of -480 is four wheel notches of 120 each, towards the end of the
                // list. The wheel only moves rows, which is why the left column is checked only
                // when it changed.
                QWheelEvent wheel(QPointF(100, 100), grid->viewport()->mapToGlobal(QPointF(100, 100)),
                    QPoint(), QPoint(0, -120 * 4), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(grid->viewport(), &wheel);
            }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetTopRow(1);
        grid->SetLeftCol(1);
        k.scroll();
        settle();
        const int top = grid->TopRow();
        const int left = grid->LeftCol();
        EXPECT_GT(top, 1);
        EXPECT_EQ(grid->CellRect(0, 0), fixedCorner);
        // Cell (1,1) has scrolled out of view, so its rectangle is empty.
        EXPECT_TRUE(grid->CellRect(1, 1).isEmpty());
        // The first scrolled row sits directly under the fixed row, one grid line below it.
        EXPECT_EQ(grid->CellRect(0, top).top(), fixedCorner.bottom() + 2);
        if (left > 1) {
            EXPECT_EQ(grid->CellRect(left, 0).left(), fixedCorner.right() + 2);
        }
        // The scroll bar counts from the first non-fixed row. Top row 1 is value 0, so top row 50
        // is value 49.
        EXPECT_EQ(grid->verticalScrollBar()->value(), top - 1);

        const QImage img = grab();
        EXPECT_EQ(img.pixelColor(corner(fixedCorner)), grid->FixedColor());
        EXPECT_EQ(img.pixelColor(corner(grid->CellRect(left, 0))), grid->FixedColor());
        EXPECT_EQ(img.pixelColor(corner(grid->CellRect(0, top))), grid->FixedColor());
        EXPECT_EQ(img.pixelColor(corner(grid->CellRect(left + 1, top + 1))), grid->Color());
    }
}

TEST_F(GridTest, ScrollingStopsWithTheLastRowWhollyInView)
{
    grid->SetRowCount(120);
    showFocused();
    // A top row beyond the 120 rows is clamped. With 14 rows wholly in view, for example, TopRow
    // ends at 106 and row 119 sits whole at the bottom.
    grid->SetTopRow(1000);
    const QRect last = grid->CellRect(1, 119);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.bottom(), grid->viewport()->height() - 1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 120);
}

// --- current cell -------------------------------------------------------------------------

TEST_F(GridTest, RefusedSelectionKeepsTheCurrentCell)
{
    grid->SetRowCount(10);
    showFocused();
    ASSERT_TRUE(grid->SetRow(2));
    std::vector<QPoint> asked;
    // Refuses only row 3, and records every cell the grid asks about.
    grid->OnSelectCell = [&](int col, int row, bool& can) {
        asked.emplace_back(col, row);
        can = row != 3;
    };
    struct Case {
        const char* name;
        std::function<bool()> move;
    };
    // Every case tries to move from (1,2) to (1,3). Only SetRow reports a real result; the click
    // and key cases return true only to fill the slot.
    const std::vector<Case> cases = {
        {"click",
            [this] {
                click(1, 3);
                return true;
            }},
        {"key",
            [this] {
                QTest::keyClick(grid.get(), Qt::Key_Down);
                return true;
            }},
        {"program", [this] { return grid->SetRow(3); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        asked.clear();
        const bool result = k.move();
        if (std::string(k.name) == "program") {
            EXPECT_FALSE(result);
        }
        // The handler is asked once per attempt, never more.
        EXPECT_EQ(asked, (std::vector<QPoint>{QPoint(1, 3)}));
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Col(), 1);
    }
    // A refusal leaves nothing behind: the next move, to row 4, is accepted.
    EXPECT_TRUE(grid->SetRow(4));
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridTest, RightClickFiresMouseDownButKeepsTheCurrentCell)
{
    showFocused();
    logEvents();
    // After showing, the current cell is (1,1). The right click logs only a mouse down, with row 1
    // still current and no select.
    click(3, 4, Qt::RightButton);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down right at 1"}));
    EXPECT_EQ(lastDownPos, centre(3, 4));
}

TEST_F(GridTest, LeftClickSelectsThenFiresMouseDownThenClickOnRelease)
{
    grid->SetRowCount(3);
    showFocused();
    logEvents();
    // On a press alone, the select handler still sees row 1, while OnMouseDown already sees row 2.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    // The class library's order: the cell is selected before OnMouseDown runs.
    EXPECT_EQ(log, (std::vector<std::string>{"select 2,2 at 1", "down left at 2"}));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(log.back(), "click at 2");
    // Exactly three entries: the release adds one click and nothing else.
    EXPECT_EQ(log.size(), 3u);

    // The current cell clicked again: asked again, clicks again (the list reloads on it).
    log.clear();
    click(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"select 2,2 at 2", "down left at 2", "click at 2"}));

    // A fixed cell or the empty area below the last row: nothing but the press.
    for (const QPoint& pos :
        {centre(0, 1), centre(3, 0), QPoint(centre(1, 2).x(), grid->viewport()->height() - 5)}) {
        log.clear();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pos);
        // A fixed cell in column 0, a fixed cell in row 0, and a point 5 pixels above the bottom
        // of the viewport, below the last of the 3 rows.
        EXPECT_EQ(log, (std::vector<std::string>{"down left at 2"}));
    }
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridTest, DoubleClickFiresDblClickOnTheSelectedRow)
{
    showFocused();
    logEvents();
    // A real double-click: press, release, then the second press arrives as a double-click.
    click(2, 3);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 3));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(2, 3));
    // The second press fires dblclick and then mouse down, with no second select, and its release
    // adds no second click.
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "select 2,3 at 1", "down left at 3", "click at 3", "dblclick at 3", "down left at 3"}));

    // A double-click event alone (as QTest sends it) still acts on the row under it.
    log.clear();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 4));
    // The double-click alone selects row 4 before dblclick runs. No click follows, because no
    // release is sent.
    EXPECT_EQ(log, (std::vector<std::string>{"select 1,4 at 3", "dblclick at 4", "down left at 4"}));
}

TEST_F(GridTest, KeysMoveTheCurrentCellSkipHiddenColumnsAndKeepItInView)
{
    grid->SetColCount(6);
    grid->SetRowCount(40);
    // With column 2 hidden, horizontal moves jump over it, so Right from column 1 lands on 3.
    grid->SetColWidths(2, -1);
    showFocused();
    // The page is the number of visible rows. The bounds keep both page cases inside the rows:
    // with a page of 12, PageDown from row 1 lands on 13 and PageUp from 39 lands on 27.
    const int page = grid->VisibleRowCount();
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 30);
    struct Case {
        QPoint from;
        int key;
        Qt::KeyboardModifiers mods;
        bool rowSelect;
        QPoint to;
    };
    // Column 5 and row 39 are the last ones, so Right and Down stay put there. With row select,
    // Home and End move to the first and last row instead of the first and last column.
    const Case cases[] = {
        {{1, 1}, Qt::Key_Down, {}, false, {1, 2}},
        {{1, 1}, Qt::Key_Up, {}, false, {1, 1}}, // the fixed row cannot be current
        {{1, 1}, Qt::Key_Right, {}, false, {3, 1}},
        {{3, 1}, Qt::Key_Left, {}, false, {1, 1}},
        {{5, 4}, Qt::Key_Right, {}, false, {5, 4}},
        {{3, 5}, Qt::Key_Home, {}, false, {1, 5}},
        {{1, 5}, Qt::Key_End, {}, false, {5, 5}},
        {{3, 5}, Qt::Key_Home, Qt::ControlModifier, false, {1, 1}},
        {{1, 1}, Qt::Key_End, Qt::ControlModifier, false, {5, 39}},
        {{1, 1}, Qt::Key_PageDown, {}, false, {1, 1 + page}},
        {{1, 39}, Qt::Key_PageUp, {}, false, {1, 39 - page}},
        {{1, 39}, Qt::Key_Down, {}, false, {1, 39}},
        {{3, 20}, Qt::Key_Home, {}, true, {3, 1}},
        {{3, 20}, Qt::Key_End, {}, true, {3, 39}},
    };
    int clicks = 0;
    grid->OnClick = [&] { ++clicks; };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << " from " << k.from.x() << "," << k.from.y());
        grid->SetRowSelect(k.rowSelect);
        ASSERT_TRUE(grid->SetCurrentCell(k.from.x(), k.from.y()));
        clicks = 0;
        QTest::keyClick(grid.get(), static_cast<Qt::Key>(k.key), k.mods);
        EXPECT_EQ(QPoint(grid->Col(), grid->Row()), k.to);
        // OnClick fires once for each key that moves the cell, and never for one that leaves it in
        // place.
        EXPECT_EQ(clicks, k.to == k.from ? 0 : 1);
        const QRect r = grid->CellRect(grid->Col(), grid->Row());
        EXPECT_FALSE(r.isEmpty());
        // The new current cell lies wholly inside the viewport, so the key also scrolled it into
        // view.
        EXPECT_TRUE(grid->viewport()->rect().contains(r));
    }
}

TEST_F(GridTest, RowSelectScrollsSidewaysInsteadOfMovingTheColumn)
{
    grid->SetColCount(30);
    grid->SetRowSelect(true);
    showFocused();
    // With row select, Right keeps column 1 and scrolls the view by one column instead. The 30
    // columns leave room to scroll.
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LeftCol(), 2);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(grid->LeftCol(), 1);
}

} // namespace
