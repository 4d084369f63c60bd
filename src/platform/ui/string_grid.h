// TStringGrid: an owner-drawn, scrolling text grid with fixed rows and columns and in-place editing.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

class QLineEdit;
class QPainter;

namespace vrn::platform {

// State flags handed to the draw-cell event, as the class library's grid gives them.
struct TGridDrawState {
    bool selected = false; // the cell is in the current selection (current row with RowSelect)
    bool focused = false; // the cell is the current cell and the grid has the focus
    bool fixed = false; // the cell is in a fixed row or column
};

// The class library's string grid: a table of texts with fixed rows and columns kept in
// view while the rest scrolls. All cells are owner-drawable through OnDrawCell.
// Every event handler runs inside the application's exception guard.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // --- contents -------------------------------------------------------------------
    int RowCount() const { return rowCount_; }
    // Keeps the texts of rows that remain; new cells are empty. Less than 1 gives 1, and the
    // fixed rows shrink to fit. A current row that goes moves to the last row: OnSelectCell
    // hears of it (its answer cannot keep a row that is gone), OnClick does not run.
    void SetRowCount(int rows);
    int ColCount() const { return colCount_; }
    void SetColCount(int cols); // as SetRowCount, for columns

    // Empty text outside the grid.
    const QString& Cells(int col, int row) const
    {
        if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
            return emptyText();
        return cols_[static_cast<size_t>(col)][static_cast<size_t>(row)];
    }
    void SetCells(int col, int row, const QString& text); // ignored outside the grid
    void SetCells(int col, int row, QString&& text);
    // The same from UTF-8 text. A cell keeps its buffer where the text fits in it: loaders
    // write thousands of number texts per load, and a new string for each would cost more
    // than the rest of the load.
    void SetCellText(int col, int row, std::string_view utf8);

    // std::invalid_argument unless 0 <= n < RowCount (ColCount).
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    // --- geometry -------------------------------------------------------------------
    // Negative sizes and line widths are refused with std::invalid_argument, indexes outside
    // the grid with std::out_of_range ("Grid index out of range"), as the class library does.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w); // applies to every column
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h); // applies to every row
    int ColWidths(int col) const; // DefaultColWidth outside the grid
    void SetColWidths(int col, int width); // -1 (any negative) hides the column: no space, no line
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height); // -1 (any negative) hides the row
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int w); // 0: no lines between cells

    // Rectangle of a cell in viewport coordinates, without its grid lines (empty when hidden
    // or scrolled away; a partly shown cell gives its whole rectangle).
    QRect CellRect(int col, int row) const;
    // Cell under a viewport point, a cell's right and bottom grid lines counting as the cell;
    // false (and -1, -1) when there is none. Never a hidden row or column.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;

    int TopRow() const { return topRow_; } // first scrollable row shown
    void SetTopRow(int row); // clamped to what can be scrolled
    int LeftCol() const { return leftCol_; } // first scrollable column shown
    void SetLeftCol(int col);
    // Scrollable rows (columns) from TopRow (LeftCol) that are wholly in view; at least 1.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // Repaints every cell later, for owner drawing that depends on state outside the grid.
    void Invalidate();

    // --- current cell and selection -------------------------------------------------
    int Row() const { return row_; }
    int Col() const { return col_; }
    // Moves the current cell by program: asks OnSelectCell like a click does, scrolls it
    // into view. Returns false when the move was refused. No OnClick (only the user's moves
    // click). A cell outside the grid or in a fixed row or column: std::out_of_range.
    bool SetRow(int row);
    bool SetCol(int col);
    bool SetCurrentCell(int col, int row);

    // --- options (the goXxx options of the class library) ---------------------------
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool on);
    bool Editing() const { return editing_; }
    // Cells (not in fixed rows or columns) can be edited in place; not with RowSelect, as in
    // the class library. Switching it off commits an open editor.
    void SetEditing(bool on);
    bool AlwaysShowEditor() const { return alwaysShowEditor_; }
    void SetAlwaysShowEditor(bool on);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on); // false: only OnDrawCell paints the cell contents
    bool ColSizing() const { return colSizing_; }
    void SetColSizing(bool on);

    // Default drawing: fixed cells FixedColor, others Color, the selection in the palette's
    // highlight; text in the palette's Text colour and the widget's font.
    QColor Color() const { return color_; } // background of data cells
    void SetColor(const QColor& c);
    QColor FixedColor() const { return fixedColor_; } // background of fixed cells
    void SetFixedColor(const QColor& c);

    // --- in-place editor ------------------------------------------------------------
    // Opened by typing (also an input-method commit), F2, Enter, a click on the current cell
    // or a double-click; Enter, a move to another cell or the loss of focus commit it, Escape
    // cancels. A commit that changes the text stores it and then runs OnSetEditText.
    bool EditorMode() const; // the in-place editor is shown
    void ShowEditor(); // opens it on the current cell when Editing() allows
    void HideEditor(); // commits the editor's text to the cell and closes it
    QLineEdit* InplaceEditor() const; // for tests; null while no editor exists

    // --- batch updates --------------------------------------------------------------
    // Between BeginUpdate and EndUpdate nothing repaints or recomputes scroll ranges; the calls
    // nest. Outside them a change only schedules one repaint and one scroll-range update.
    void BeginUpdate();
    void EndUpdate(); // std::logic_error without a BeginUpdate

    // --- events (the class library's OnXxx); all optional -------------------------------
    // A left press on a data cell selects it (OnSelectCell), then OnMouseDown runs, and OnClick
    // follows on release: the class library's order. Other buttons change no cell and only run
    // OnMouseDown. The second press of a double-click runs OnDblClick, then OnMouseDown. A
    // move by keyboard runs OnSelectCell, then OnClick. OnDrawCell gets a painter clipped to
    // the cell whose state carries over from the cell drawn before (font, brush, pen), as a
    // canvas does; with DefaultDrawing its brush and pen are the cell's colours. A failing
    // draw handler is reported once after the paint, not from inside it.
    std::function<void(int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState state)>
        OnDrawCell;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint& pos)> OnMouseDown;
    std::function<void(int col, int row, const QString& value)> OnSetEditText;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override; // the in-place editor's keys and focus

private:
    static const QString& emptyText();

    // Geometry (viewport coordinates); a hidden row or column has extent 0.
    int colExtent(int col) const;
    int rowExtent(int row) const;
    int fixedWidth() const;
    int fixedHeight() const;
    int colLeft(int col) const; // -1 when scrolled away or hidden
    int rowTop(int row) const;
    int cellColAt(int x) const; // -1 when none
    int cellRowAt(int y) const;
    int maxTopRow() const;
    int maxLeftCol() const;

    // Scroll ranges are recomputed lazily, once, before the next paint or when needed.
    void markLayoutDirty();
    void ensureLayout();
    void scheduleRepaint();
    void scrollIntoView(int col, int row);
    void applyTopLeft(int top, int left);

    // Moves the current cell; `ask` runs OnSelectCell, whose refusal keeps the cell.
    bool moveCurrent(int col, int row, bool ask);
    void clampCurrentAfterResize();
    bool isDataCell(int col, int row) const;
    int nextVisibleRow(int row, int step) const;
    int nextVisibleCol(int col, int step) const;
    bool navigate(QKeyEvent* e); // true when the key was a navigation key

    // In-place editor.
    bool canEditCurrent() const;
    void openEditor(const QString* initialText, bool takeFocus);
    void commitEditorText();
    void closeEditor(bool commit);
    void updateEditorGeometry();

    // Cell sizing with the mouse in the fixed rows.
    int sizingColAt(const QPoint& pos) const;

    int rowCount_ = 5;
    int colCount_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    int row_ = 1;
    int col_ = 1;
    int topRow_ = 1;
    int leftCol_ = 1;
    bool rowSelect_ = false;
    bool editing_ = false;
    bool alwaysShowEditor_ = false;
    bool defaultDrawing_ = true;
    bool colSizing_ = false;
    QColor color_ = Qt::white;
    QColor fixedColor_ = QColor(0xF0, 0xF0, 0xF0);
    // Column-major, so that appending a column (as the loaders do) moves no other text.
    std::vector<std::vector<QString>> cols_;
    // Columns taken away by SetColCount, whose cells' buffers serve the next columns added.
    std::vector<std::vector<QString>> spareCols_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;

    int updateLock_ = 0;
    bool layoutDirty_ = true;
    bool inLayout_ = false;
    bool layoutQueued_ = false;
    bool syncingScroll_ = false;
    bool repaintPending_ = false;
    bool painting_ = false;
    bool pendingScroll_ = false; // scroll the current cell into view at EndUpdate
    bool drawFailureShown_ = false; // a failing draw handler is reported once, not at every paint

    bool selecting_ = false; // a left press on a data cell; OnClick follows on release
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    int wheelRemainder_ = 0;

    QLineEdit* editor_ = nullptr;
    bool editorOpen_ = false;
    bool closingEditor_ = false;
    int editCol_ = -1;
    int editRow_ = -1;
};

} // namespace vrn::platform
