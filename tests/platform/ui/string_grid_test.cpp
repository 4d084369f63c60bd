#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/grid_cell.h"
#include "platform/ui/message_box.h"

using vrn::platform::CellTextToDraw;
using vrn::platform::GridCellFont;
using vrn::platform::IsFigureText;
using vrn::platform::MessageBoxRequest;
using vrn::platform::TGridDrawState;
using vrn::platform::TStringGrid;

namespace {

QString cellText(int col, int row)
{
    return QStringLiteral("%1:%2").arg(col).arg(row);
}

void fill(TStringGrid& g)
{
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetCells(c, r, cellText(c, r));
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vrn::platform::SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.toStdString());
            boxFlags.push_back(r.flags);
            return vrn::platform::IDOK;
        });
        grid = std::make_unique<TStringGrid>();
        grid->resize(400, 300);
    }

    void TearDown() override
    {
        grid.reset();
        vrn::platform::SetMessageBoxHook({});
    }

    // Shows the grid as the active window with the focus, and lets every pending paint and
    // layout run.
    void showFocused(QWidget* window = nullptr)
    {
        QWidget* w = window ? window : grid.get();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        grid->setFocus();
        settle();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Logs the handlers' calls, each with the current cell at the time of the call.
    void logEvents()
    {
        grid->OnSelectCell = [this](int col, int row, bool&) {
            log.push_back("select " + std::to_string(col) + "," + std::to_string(row) + " at "
                + std::to_string(grid->Row()));
        };
        grid->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) {
            log.push_back(std::string(b == Qt::LeftButton ? "down left"
                                  : b == Qt::RightButton  ? "down right"
                                                          : "down")
                + " at " + std::to_string(grid->Row()));
            lastDownPos = pos;
        };
        grid->OnClick = [this] { log.push_back("click at " + std::to_string(grid->Row())); };
        grid->OnDblClick = [this] { log.push_back("dblclick at " + std::to_string(grid->Row())); };
        grid->OnSetEditText = [this](int col, int row, const QString& v) {
            log.push_back("set " + std::to_string(col) + "," + std::to_string(row) + "=" + v.toStdString());
        };
    }

    QPoint centre(int col, int row) const { return grid->CellRect(col, row).center(); }
    void click(int col, int row, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), b, {}, centre(col, row));
    }
    QImage grab() const { return grid->viewport()->grab().toImage(); }
    // A pixel of a cell away from its text.
    static QPoint corner(const QRect& r) { return r.topLeft() + QPoint(1, 1); }

    std::unique_ptr<TStringGrid> grid;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    std::vector<unsigned> boxFlags;
    QPoint lastDownPos;
};

// --- contents -----------------------------------------------------------------------------

TEST_F(GridTest, ResizingKeepsTheRemainingTextsAndNewCellsAreEmpty)
{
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
                const bool kept = c < std::min(4, k.cols) && r < std::min(4, k.rows);
                EXPECT_EQ(g.Cells(c, r), kept ? cellText(c, r) : QString()) << c << "," << r;
            }
    }
}

TEST_F(GridTest, AppendingColumnsOneAtATimeKeepsEveryColumn)
{
    // The statement loaders cut back to two columns and add one per report date.
    grid->SetRowCount(120);
    grid->SetColCount(2);
    for (int k = 0; k < 60; ++k) {
        grid->SetColCount(grid->ColCount() + 1);
        const int col = grid->ColCount() - 1;
        for (int r = 0; r < 120; ++r)
            grid->SetCells(col, r, cellText(col, r));
    }
    ASSERT_EQ(grid->ColCount(), 62);
    for (int c = 2; c < 62; ++c)
        for (int r = 0; r < 120; ++r)
            ASSERT_EQ(grid->Cells(c, r), cellText(c, r));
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
    std::vector<QString> copies;
    grid->SetColCount(3);
    for (int r = 0; r < 4; ++r) {
        grid->SetCellText(2, r, cases[r].first);
        copies.push_back(grid->Cells(2, r));
    }
    grid->SetColCount(2);
    grid->SetColCount(4);
    for (int c = 2; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(grid->Cells(c, r).isEmpty()) << c << "," << r;
    for (int r = 0; r < 4; ++r)
        grid->SetCellText(2, r, cases[r].second);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(grid->Cells(2, r), QString::fromUtf8(cases[r].second)) << r;
        EXPECT_EQ(copies[r], QString::fromUtf8(cases[r].first)) << r;
    }
    grid->SetCellText(2, 0, "");
    EXPECT_TRUE(grid->Cells(2, 0).isEmpty());
    grid->SetCellText(7, 0, "outside"); // ignored, as SetCells
    EXPECT_EQ(grid->ColCount(), 4);
}

TEST_F(GridTest, CellsOutsideTheGridReadEmptyAndIgnoreWrites)
{
    grid->SetCells(0, 0, QStringLiteral("a"));
    for (const QPoint& p : {QPoint(-1, 0), QPoint(0, -1), QPoint(5, 0), QPoint(0, 5), QPoint(99, 99)}) {
        grid->SetCells(p.x(), p.y(), QStringLiteral("x"));
        EXPECT_TRUE(grid->Cells(p.x(), p.y()).isEmpty());
    }
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("a"));
}

TEST_F(GridTest, BadSettingsAreRefusedWithClearErrors)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string message;
    };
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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.act();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), k.message);
        }
    }
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Row(), 1);
}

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
    ASSERT_TRUE(grid->SetRow(7));
    logEvents();
    grid->OnSelectCell = [this](int col, int row, bool& can) {
        log.push_back("select " + std::to_string(col) + "," + std::to_string(row));
        can = false; // a row that is gone cannot be kept
    };
    grid->SetRowCount(1);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"select 1,0"}));
    log.clear();
    grid->SetRowCount(5); // the current row stays: nobody is told
    EXPECT_TRUE(log.empty());
}

// --- geometry -----------------------------------------------------------------------------

TEST_F(GridTest, HiddenColumnOrRowTakesNoSpaceAndIsNeverHit)
{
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
        const QPoint probe = first.center();
        const auto at = [&](int offset) {
            return hideColumn ? img.pixelColor(first.right() + offset, probe.y())
                              : img.pixelColor(probe.x(), first.bottom() + offset);
        };
        EXPECT_EQ(at(0), g.FixedColor());
        EXPECT_NE(at(1), g.FixedColor()); // the line
        EXPECT_NE(at(1), g.Color());
        EXPECT_EQ(at(2), g.FixedColor());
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
    showFocused();
    const QRect fixedCorner = grid->CellRect(0, 0);
    ASSERT_FALSE(fixedCorner.isEmpty());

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
        EXPECT_TRUE(grid->CellRect(1, 1).isEmpty());
        EXPECT_EQ(grid->CellRect(0, top).top(), fixedCorner.bottom() + 2);
        if (left > 1) {
            EXPECT_EQ(grid->CellRect(left, 0).left(), fixedCorner.right() + 2);
        }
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
    grid->OnSelectCell = [&](int col, int row, bool& can) {
        asked.emplace_back(col, row);
        can = row != 3;
    };
    struct Case {
        const char* name;
        std::function<bool()> move;
    };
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
        EXPECT_EQ(asked, (std::vector<QPoint>{QPoint(1, 3)}));
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Col(), 1);
    }
    EXPECT_TRUE(grid->SetRow(4));
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridTest, RightClickFiresMouseDownButKeepsTheCurrentCell)
{
    showFocused();
    logEvents();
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
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    // The class library's order: the cell is selected before OnMouseDown runs.
    EXPECT_EQ(log, (std::vector<std::string>{"select 2,2 at 1", "down left at 2"}));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(log.back(), "click at 2");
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
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "select 2,3 at 1", "down left at 3", "click at 3", "dblclick at 3", "down left at 3"}));

    // A double-click event alone (as QTest sends it) still acts on the row under it.
    log.clear();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"select 1,4 at 3", "dblclick at 4", "down left at 4"}));
}

TEST_F(GridTest, KeysMoveTheCurrentCellSkipHiddenColumnsAndKeepItInView)
{
    grid->SetColCount(6);
    grid->SetRowCount(40);
    grid->SetColWidths(2, -1);
    showFocused();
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
        EXPECT_EQ(clicks, k.to == k.from ? 0 : 1);
        const QRect r = grid->CellRect(grid->Col(), grid->Row());
        EXPECT_FALSE(r.isEmpty());
        EXPECT_TRUE(grid->viewport()->rect().contains(r));
    }
}

TEST_F(GridTest, RowSelectScrollsSidewaysInsteadOfMovingTheColumn)
{
    grid->SetColCount(30);
    grid->SetRowSelect(true);
    showFocused();
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LeftCol(), 2);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(grid->LeftCol(), 1);
}

// --- editor -------------------------------------------------------------------------------

class GridEditTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->SetRowCount(8);
        fill(*grid);
        grid->SetEditing(true);
        showFocused();
        logEvents();
        ASSERT_TRUE(grid->SetCurrentCell(2, 3));
        log.clear();
    }
    QLineEdit* editor() const { return grid->InplaceEditor(); }
};

TEST_F(GridEditTest, TypingOpensTheEditorAndEnterCommits)
{
    QTest::keyClick(grid.get(), Qt::Key_A, Qt::NoModifier);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("a"));
    EXPECT_EQ(editor()->geometry(), grid->CellRect(2, 3));
    QTest::keyClicks(editor(), QStringLiteral("bc"));
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3)); // nothing stored while typing
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("abc"));
    EXPECT_EQ(log, (std::vector<std::string>{"set 2,3=abc"}));
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridEditTest, EscapeCancels)
{
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->text(), cellText(2, 3));
    QTest::keyClicks(editor(), QStringLiteral("99"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3));
    EXPECT_TRUE(log.empty());
}

TEST_F(GridEditTest, WaysToOpenTheEditor)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> open;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"F2", [] {}, [this] { QTest::keyClick(grid.get(), Qt::Key_F2); }, true},
        {"Enter", [] {}, [this] { QTest::keyClick(grid.get(), Qt::Key_Return); }, true},
        {"typing", [] {}, [this] { QTest::keyClick(grid.get(), Qt::Key_5); }, true},
        {"click on the current cell", [] {}, [this] { click(2, 3); }, true},
        {"double-click", [] {},
            [this] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 3)); }, true},
        {"click on another cell", [] {}, [this] { click(1, 4); }, false},
        {"program", [] {}, [this] { grid->ShowEditor(); }, true},
        {"editing off", [this] { grid->SetEditing(false); },
            [this] { QTest::keyClick(grid.get(), Qt::Key_F2); }, false},
        {"whole-row selection", [this] { grid->SetRowSelect(true); },
            [this] { QTest::keyClick(grid.get(), Qt::Key_F2); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetEditing(true);
        grid->SetRowSelect(false);
        ASSERT_TRUE(grid->SetCurrentCell(2, 3));
        grid->setFocus();
        k.setup();
        k.open();
        EXPECT_EQ(grid->EditorMode(), k.opens);
        if (k.opens) {
            EXPECT_TRUE(editor()->hasFocus());
        }
        grid->HideEditor();
    }
}

TEST_F(GridEditTest, MovingToAnotherCellCommitsBeforeTheSelection)
{
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("x"));
    click(1, 5);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3) + QStringLiteral("x"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "set 2,3=2:3x");
    EXPECT_EQ(log[1], "select 1,5 at 3");
    EXPECT_EQ(grid->Row(), 5);

    // Leaving by the arrow keys commits too.
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("y"));
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Cells(1, 5), cellText(1, 5) + QStringLiteral("y"));
    EXPECT_EQ(grid->Row(), 6);

    // A move by program while the editor is open (the focus stays put) commits first as well.
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("z"));
    ASSERT_TRUE(grid->SetRow(2));
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(log, (std::vector<std::string>{"set 1,6=1:6z", "select 1,2 at 6"}));
}

TEST_F(GridEditTest, LosingTheFocusOrSwitchingEditingOffCommits)
{
    // A second widget next to the grid takes the focus.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(grid.get());
    layout->addWidget(other);
    // The fixture owns the grid: give it back before the window would delete it.
    struct GiveBack {
        TStringGrid* g;
        ~GiveBack() { g->setParent(nullptr); }
    } giveBack{grid.get()};
    showFocused(&window);
    ASSERT_TRUE(grid->SetCurrentCell(2, 3));

    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("f"));
    other->setFocus();
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3) + QStringLiteral("f"));

    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("g"));
    grid->SetEditing(false);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3) + QStringLiteral("fg"));
    EXPECT_EQ(log, (std::vector<std::string>{"set 2,3=2:3f", "set 2,3=2:3fg"}));
}

TEST_F(GridEditTest, InputMethodTextOpensTheEditor)
{
    // Chinese text arrives as an input-method commit, not as key presses.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("营业收入"));
    QCoreApplication::sendEvent(grid.get(), &commit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->text(), QStringLiteral("营业收入"));
    QTest::keyClick(editor(), Qt::Key_Enter);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("营业收入"));
}

TEST_F(GridEditTest, AlwaysShownEditorFollowsTheCurrentCell)
{
    grid->SetAlwaysShowEditor(true);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->geometry(), grid->CellRect(2, 3));
    QTest::keyClicks(editor(), QStringLiteral("7")); // replaces the selected text
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("7"));
    EXPECT_EQ(grid->Row(), 4);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->geometry(), grid->CellRect(2, 4));
    EXPECT_EQ(editor()->text(), cellText(2, 4));
    EXPECT_TRUE(editor()->hasFocus());
    // Escape gives the stored text back but keeps the editor.
    QTest::keyClicks(editor(), QStringLiteral("zz"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->text(), cellText(2, 4));
}

// --- drawing ------------------------------------------------------------------------------

TEST_F(GridTest, DrawCellGetsEveryVisibleCellWithItsState)
{
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetColWidths(2, -1);
    showFocused();
    ASSERT_TRUE(grid->SetCurrentCell(3, 4));
    struct Drawn {
        QRect rect;
        TGridDrawState state;
        int times = 0;
    };
    std::map<std::pair<int, int>, Drawn> drawn;
    grid->OnDrawCell = [&](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState state) {
        Drawn& d = drawn[{col, row}];
        d.rect = rect;
        d.state = state;
        ++d.times;
        EXPECT_EQ(canvas.clipBoundingRect().toRect(), rect);
    };
    for (const bool rowSelect : {false, true}) {
        SCOPED_TRACE(rowSelect ? "row select" : "cell select");
        grid->SetRowSelect(rowSelect);
        drawn.clear();
        grab();
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r) {
                SCOPED_TRACE(testing::Message() << c << "," << r);
                const auto it = drawn.find({c, r});
                if (c == 2) {
                    EXPECT_EQ(it, drawn.end());
                    continue;
                }
                ASSERT_NE(it, drawn.end());
                const Drawn& d = it->second;
                EXPECT_EQ(d.times, 1);
                EXPECT_EQ(d.rect, grid->CellRect(c, r));
                const bool fixed = c == 0 || r == 0;
                EXPECT_EQ(d.state.fixed, fixed);
                EXPECT_EQ(d.state.selected, !fixed && r == 4 && (rowSelect || c == 3));
                EXPECT_EQ(d.state.focused, c == 3 && r == 4);
            }
    }
}

TEST_F(GridTest, DrawCellSkipsCellsScrolledAway)
{
    grid->SetColCount(40);
    grid->SetRowCount(100);
    showFocused();
    grid->SetTopRow(30);
    grid->SetLeftCol(10);
    std::vector<QPoint> drawn;
    grid->OnDrawCell
        = [&](int col, int row, QPainter&, const QRect&, TGridDrawState) { drawn.emplace_back(col, row); };
    grab();
    std::vector<QPoint> expected;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 40; ++c)
            if (!grid->CellRect(c, r).isEmpty())
                expected.emplace_back(c, r);
    EXPECT_EQ(drawn, expected);
    EXPECT_LT(drawn.size(), 200u);
}

TEST_F(GridTest, WithoutDefaultDrawingOnlyTheHandlerPaintsAndOnlyInsideItsCell)
{
    fill(*grid);
    grid->SetColor(Qt::white);
    grid->SetRowSelect(true);
    grid->SetGridLineWidth(0);
    showFocused();
    ASSERT_TRUE(grid->SetRow(2));

    // With default drawing the texts, fixed cells and the selection show.
    const QImage before = grab();
    int notWhite = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            notWhite += before.pixelColor(x, y) != QColor(Qt::white);
    ASSERT_GT(notWhite, 0);

    grid->SetDefaultDrawing(false);
    grid->OnDrawCell = [](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState) {
        if (col == 2 && row == 2)
            canvas.fillRect(rect, Qt::red);
        if (col == 1 && row == 3)
            canvas.fillRect(QRect(0, 0, 1000, 1000), Qt::blue); // clipped to its own cell
    };
    const QImage img = grab();
    const QRect red = grid->CellRect(2, 2);
    const QRect blue = grid->CellRect(1, 3);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QPoint p(x, y);
            const QColor expected = red.contains(p) ? QColor(Qt::red)
                : blue.contains(p)                  ? QColor(Qt::blue)
                                                    : QColor(Qt::white);
            ASSERT_EQ(img.pixelColor(p), expected) << x << "," << y;
        }
}

TEST(GridCellText, AFigureThatDoesNotFitIsAFillOfHashesAndOtherTextIsLeftAlone)
{
    const QFontMetrics fm(GridCellFont());
    const auto hashes = [&](int width) {
        QString fill;
        while (fm.horizontalAdvance(fill + u'#') <= width)
            fill += u'#';
        return fill;
    };
    const struct {
        const char* text;
        bool figure;
    } cases[] = {
        {"12345678901234.5", true},
        {"-98765432109876.54", true},
        {"+1,234,567,890,123", true},
        {" 1000000000000000.0 ", true},
        {"1.5e+300000000000", true},
        {"-12345678901.23%", true},
        {".5555555555555555", true},
        {"20241231202412312024", true},
        {"货币资金货币资金货币资金", false},
        {"12345678901234.5元", false},
        {"1.2.3.4.5.6.7.8.9.0", false},
        {"--------------------", false},
        {"nullnullnullnullnull", false},
        {"1e", false},
        {",123", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsFigureText(text), c.figure);
        if (fm.horizontalAdvance(text) > 40) {
            EXPECT_EQ(CellTextToDraw(text, fm, 40), c.figure ? hashes(40) : text);
        }
        EXPECT_EQ(CellTextToDraw(text, fm, fm.horizontalAdvance(text)), text); // just fits
    }
    EXPECT_EQ(CellTextToDraw(QStringLiteral("123456"), fm, 0), QString());
}

TEST_F(GridTest, DefaultDrawingShowsAFigureTooWideForItsCellAsHashes)
{
    grid->SetColWidths(1, 60);
    grid->SetCells(1, 2, QStringLiteral("12345678901234.5"));
    grid->SetCells(1, 3, QStringLiteral("1234"));
    // Away from the current cell, which is drawn highlighted.
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const QRect cell = grid->CellRect(1, 2);
    // As the grid draws a cell's text: inside a margin of 2, left-aligned.
    const auto drawn = [&](const QString& text, const QRect& r) {
        QImage img(grid->viewport()->size(), QImage::Format_RGB32);
        img.fill(grid->Color());
        QPainter p(&img);
        p.setFont(grid->font());
        p.setPen(grid->palette().color(QPalette::Text));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p.end();
        return img.copy(r);
    };
    const QFontMetrics fm(grid->font());
    QString fill;
    while (fm.horizontalAdvance(fill + u'#') <= cell.width() - 4)
        fill += u'#';
    QImage img = grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.copy(cell), drawn(fill, cell));
    EXPECT_EQ(img.copy(grid->CellRect(1, 3)), drawn(QStringLiteral("1234"), grid->CellRect(1, 3)));
    // Widened, the whole figure shows.
    grid->SetColWidths(1, 200);
    img = grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(
        img.copy(grid->CellRect(1, 2)), drawn(QStringLiteral("12345678901234.5"), grid->CellRect(1, 2)));
}

TEST_F(GridTest, DefaultDrawingUsesFixedColourColourAndHighlight)
{
    grid->SetColor(QColor(0xFF, 0xFF, 0xF0));
    grid->SetFixedColor(QColor(0x30, 0x30, 0x30));
    grid->SetRowSelect(true);
    showFocused();
    ASSERT_TRUE(grid->SetRow(2));
    const QImage img = grab();
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(0, 2))), grid->FixedColor());
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 0))), grid->FixedColor());
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 2))), grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 3))), grid->Color());
}

// --- failures -----------------------------------------------------------------------------

TEST_F(GridTest, FailingHandlerIsShownAndTheGridGoesOn)
{
    grid->SetRowCount(8);
    grid->SetEditing(true);
    showFocused();
    bool armed = false;
    const auto fail = [&armed](const char* text) {
        if (armed) {
            armed = false;
            throw std::runtime_error(text);
        }
    };
    struct Case {
        const char* name;
        std::function<void()> install;
        std::function<void()> trigger;
    };
    const std::vector<Case> cases = {
        {"select", [&] { grid->OnSelectCell = [&](int, int, bool&) { fail("select"); }; },
            [&] { click(2, 5); }},
        {"mouse down",
            [&] {
                grid->OnMouseDown
                    = [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&) { fail("mouse down"); };
            },
            [&] { click(2, 5, Qt::RightButton); }},
        {"click", [&] { grid->OnClick = [&] { fail("click"); }; }, [&] { click(2, 5); }},
        {"double-click", [&] { grid->OnDblClick = [&] { fail("double-click"); }; },
            [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 5)); }},
        {"edit", [&] { grid->OnSetEditText = [&](int, int, const QString&) { fail("edit"); }; },
            [&] {
                grid->SetCurrentCell(2, 5);
                QTest::keyClick(grid.get(), Qt::Key_Q);
                QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
            }},
    };
    const auto reset = [&] {
        grid->OnSelectCell = nullptr;
        grid->OnMouseDown = nullptr;
        grid->OnClick = nullptr;
        grid->OnDblClick = nullptr;
        grid->OnSetEditText = nullptr;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        grid->HideEditor();
        ASSERT_TRUE(grid->SetCurrentCell(1, 1));
        boxes.clear();
        boxFlags.clear();
        k.install();
        armed = true;
        k.trigger();
        grid->HideEditor();
        ASSERT_EQ(boxes, (std::vector<std::string>{k.name}));
        EXPECT_EQ(boxFlags[0] & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        // The grid goes on: the next click selects as usual.
        click(3, 6);
        EXPECT_EQ(grid->Row(), 6);
        EXPECT_EQ(boxes.size(), 1u);
    }
    reset();
    EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("q")); // stored before its handler failed
}

TEST_F(GridTest, FailingDrawHandlerIsShownOnceAfterThePaint)
{
    showFocused();
    int drawn = 0;
    grid->OnDrawCell = [&](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState) {
        ++drawn;
        if (col == 2 && row == 2)
            throw std::runtime_error("draw");
        canvas.fillRect(rect, Qt::green);
    };
    grab();
    EXPECT_EQ(drawn, 25); // every cell, also those after the failing one
    EXPECT_TRUE(boxes.empty()); // no box from inside the paint
    settle();
    EXPECT_EQ(boxes, (std::vector<std::string>{"draw"}));
    const QImage img = grab();
    settle();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(3, 3))), QColor(Qt::green));
}

// --- batch updates ------------------------------------------------------------------------

TEST_F(GridTest, FillingManyCellsPaintsOnceWhenTheEventLoopRuns)
{
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showFocused();
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    const int maxBefore = grid->horizontalScrollBar()->maximum();

    grid->SetRowCount(120);
    grid->SetColCount(2);
    for (int k = 0; k < 60; ++k) {
        grid->SetColCount(grid->ColCount() + 1);
        for (int r = 0; r < 120; ++r)
            grid->SetCells(grid->ColCount() - 1, r, cellText(k, r));
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), maxBefore); // recomputed later, once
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
    grid->BeginUpdate();
    grid->BeginUpdate();
    grid->SetRowCount(500);
    fill(*grid);
    ASSERT_TRUE(grid->SetRow(400));
    grid->EndUpdate();
    settle();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), maxBefore); // still the five-row grid
    grid->EndUpdate();
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 400);
    EXPECT_FALSE(grid->CellRect(1, 400).isEmpty()); // the move scrolled at the end
    settle();
    EXPECT_EQ(counter.paints, 1);
}

} // namespace

namespace {

// Setting the text of the cell under an open editor must not be undone by the next commit.
TEST(StringGridEditorSync, SetCellsUnderTheOpenEditorUpdatesIt)
{
    vrn::platform::TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetEditing(true);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    grid.SetCells(1, 1, QStringLiteral("old"));
    grid.ShowEditor();
    ASSERT_TRUE(grid.EditorMode());
    grid.SetCells(1, 1, QStringLiteral("newer"));
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_EQ(grid.InplaceEditor()->text(), QStringLiteral("newer"));
    grid.SetCellText(1, 1, "new");
    EXPECT_EQ(grid.InplaceEditor()->text(), QStringLiteral("new"));
    grid.HideEditor();
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("new"));
}

} // namespace
