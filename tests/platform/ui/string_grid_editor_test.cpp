/*
 * Tests the in-place editor of TStringGrid on the shared GridTest fixture, whose log records "set
 * col,row=text" for each stored cell and a "select" entry for each move. Each test starts from an
 * eight-row filled grid with editing on and the focus on the grid. The current cell is (2,3) and
 * the log is empty, so the log holds only what the test itself causes. The tests cover how the
 * editor opens, which actions commit its text or discard it, and how it stays in step with the
 * cell under it. Committed texts build on cellText: cell (2,3) holds "2:3", so typing "x" and
 * committing stores "2:3x".
 */
#include "string_grid_fixture.h"

namespace {

using namespace vrn::test::grid;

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
        // Clearing after the move keeps the setup's own select entry out of every test's expected
        // log; EscapeCancels, for one, expects it empty.
        log.clear();
    }
    QLineEdit* editor() const { return grid->InplaceEditor(); }
};

TEST_F(GridEditTest, TypingOpensTheEditorAndEnterCommits)
{
    // A printable key opens the editor with just that character, replacing the cell's text: after
    // "bc" the commit stores "abc", not "2:3abc".
    QTest::keyClick(grid.get(), Qt::Key_A, Qt::NoModifier);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("a"));
    EXPECT_EQ(editor()->geometry(), grid->CellRect(2, 3));
    QTest::keyClicks(editor(), QStringLiteral("bc"));
    EXPECT_EQ(grid->Cells(2, 3), cellText(2, 3)); // nothing stored while typing
    // Return writes the text once, logs one set entry and gives the focus back to the grid.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("abc"));
    EXPECT_EQ(log, (std::vector<std::string>{"set 2,3=abc"}));
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridEditTest, EscapeCancels)
{
    // F2 opens with the stored text rather than a typed character; Escape then drops the added
    // "99" and logs nothing.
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
    // Each case first restores editing, cell selection, the current cell (2,3) and the focus,
    // because earlier cases turn editing off, turn row selection on or move to (1,4). HideEditor
    // at the end closes whatever opened.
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
    // Clicking another cell commits before moving, so the set entry comes before the select entry
    // in the log.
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
    // Down in the editor commits "y" to (1,5) and moves to row 6.
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Cells(1, 5), cellText(1, 5) + QStringLiteral("y"));
    EXPECT_EQ(grid->Row(), 6);

    // A move by program while the editor is open (the focus stays put) commits first as well.
    log.clear();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClicks(editor(), QStringLiteral("z"));
    // SetRow moves while the editor keeps the focus; the commit of (1,6) is still logged before
    // the move to row 2.
    ASSERT_TRUE(grid->SetRow(2));
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(log, (std::vector<std::string>{"set 1,6=1:6z", "select 1,2 at 6"}));
}

TEST_F(GridEditTest, LosingTheFocusOrSwitchingEditingOffCommits)
{
    // A second widget next to the grid takes the focus.
    QWidget window;
    // The layout reparents the grid to window, whose destruction would delete it. GiveBack is
    // declared later, so its destructor runs first and detaches the grid.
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
    // Moving the focus away commits "f". Switching editing off then commits "g" on top of the
    // stored "2:3f", giving "2:3fg".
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
    // The commit string goes to the grid, not to an editor; it opens the editor holding the whole
    // string. Keypad Enter then commits it like Return.
    commit.setCommitString(QStringLiteral("营业收入"));
    QCoreApplication::sendEvent(grid.get(), &commit);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->text(), QStringLiteral("营业收入"));
    QTest::keyClick(editor(), Qt::Key_Enter);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("营业收入"));
}

TEST_F(GridEditTest, AlwaysShownEditorFollowsTheCurrentCell)
{
    // Switching this on opens the editor over the current cell at once, with no key pressed.
    grid->SetAlwaysShowEditor(true);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(editor()->geometry(), grid->CellRect(2, 3));
    QTest::keyClicks(editor(), QStringLiteral("7")); // replaces the selected text
    // Down commits "7" to (2,3), and the editor reopens over (2,4) with that cell's stored text
    // and the focus.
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

// Setting the text of the cell under an open editor must not be undone by the next commit.
TEST(StringGridEditorSync, SetCellsUnderTheOpenEditorUpdatesIt)
{
    // A bare grid without the fixture, so only the editor and the cell texts are involved.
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
    // Both SetCells and SetCellText on the cell under the open editor replace the editor's text.
    // Moving to (2,2) then commits "new", and the cell keeps it rather than "old" or "newer".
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
