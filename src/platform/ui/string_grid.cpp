/*
 * Implements a scrollable string grid drawn on its viewport. Cells are stored column by column as
 * QStrings, with a width per column and a height per row, where a negative size hides that column
 * or row. Fixed rows and columns stay in place, while topRow_ and leftCol_ name the first
 * scrollable ones in view. The scroll bars count whole rows and columns; their ranges come from
 * ensureLayout, which markLayoutDirty queues once per batch of changes and which
 * BeginUpdate/EndUpdate hold off. The current cell moves through moveCurrent, which commits the
 * in-place QLineEdit, asks OnSelectCell and scrolls the cell into view. Handlers run through the
 * guard, and callers check with QPointer whether the grid survived them.
 */
#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/text/qt_text.h"
#include "platform/ui/application.h"
#include "platform/ui/grid_cell.h"

namespace vrn::platform {

namespace {

constexpr int kSizingZone = 3; // pixels either side of a column border that start sizing
// One notch of 120 angle units scrolls three rows, which is 40 units a row.
constexpr int kWheelRowsPerNotch = 3;

// Runs a handler inside the guard; false when the handler destroyed the grid.
template <class F> bool callGuarded(QObject* grid, F&& f)
{
    // The QPointer is taken before the call, so it notices a grid deleted inside the handler.
    QPointer<QObject> alive(grid);
    Guarded(std::forward<F>(f));
    return !alive.isNull();
}

// Setters given a bad index throw this; getters return defaults instead.
[[noreturn]] void outOfRange()
{
    throw std::out_of_range("Grid index out of range");
}

} // namespace

const QString& TStringGrid::emptyText()
{
    // A static empty string outlives every call, so a const reference to it can be handed out.
    static const QString empty;
    return empty;
}

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // From here on, cols_ holds colCount_ columns of rowCount_ cells each, and colWidths_ and
    // rowHeights_ match those counts; every resize keeps this.
    cols_.resize(static_cast<size_t>(colCount_), std::vector<QString>(static_cast<size_t>(rowCount_)));
    colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
    rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted here; the viewport need not clear itself first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A step of 1 is one row or column, since the bar values count them.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
}

TStringGrid::~TStringGrid() = default;

// --- contents ---------------------------------------------------------------------------

void TStringGrid::SetRowCount(int rows)
{
    // At least one row remains. Fixed rows drop to rows − 1, so one row can still scroll.
    rows = std::max(rows, 1);
    if (rows == rowCount_)
        return;
    if (fixedRows_ >= rows)
        fixedRows_ = rows - 1;
    // An editor whose row goes is closed without writing its text back.
    if (editorOpen_ && editRow_ >= rows)
        closeEditor(false);
    for (std::vector<QString>& col : cols_)
        col.resize(static_cast<size_t>(rows));
    rowHeights_.resize(static_cast<size_t>(rows), defaultRowHeight_);
    rowCount_ = rows;
    // Example: 10 rows cut to 3, with 1 fixed and topRow_ 7: min(7, 2) = 2, then max(2, 1) = 2.
    topRow_ = std::max(std::min(topRow_, rowCount_ - 1), fixedRows_);
    markLayoutDirty();
    // This runs after rowCount_ is updated, because it clamps against the new count.
    clampCurrentAfterResize();
}

void TStringGrid::SetColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == colCount_)
        return;
    if (fixedCols_ >= cols)
        fixedCols_ = cols - 1;
    if (editorOpen_ && editCol_ >= cols)
        closeEditor(false);
    if (cols < colCount_) {
        // The cells of a column that goes keep their buffers for the next column that comes,
        // so that reloading a grid of the same shape allocates nothing per cell.
        for (size_t c = static_cast<size_t>(cols); c < cols_.size(); ++c)
            spareCols_.push_back(std::move(cols_[c]));
        cols_.resize(static_cast<size_t>(cols));
    } else {
        // No reserve: appending one column at a time must keep the vector's amortised growth.
        while (static_cast<int>(cols_.size()) < cols) {
            if (spareCols_.empty()) {
                cols_.emplace_back(static_cast<size_t>(rowCount_));
                continue;
            }
            // The parked column may have had another row count; resize trims it or adds empty
            // cells.
            std::vector<QString> col = std::move(spareCols_.back());
            spareCols_.pop_back();
            col.resize(static_cast<size_t>(rowCount_));
            for (QString& cell : col) {
                if (cell.isDetached())
                    cell.resize(0); // empty, buffer kept
                else
                    cell = QString();
            }
            cols_.push_back(std::move(col));
        }
    }
    colWidths_.resize(static_cast<size_t>(cols), defaultColWidth_);
    colCount_ = cols;
    // Same clamp as for topRow_: never past the last column, never among the fixed ones.
    leftCol_ = std::max(std::min(leftCol_, colCount_ - 1), fixedCols_);
    markLayoutDirty();
    clampCurrentAfterResize();
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    // Cells outside the grid are ignored silently, unlike SetColWidths, which throws.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return;
    cols_[static_cast<size_t>(col)][static_cast<size_t>(row)] = text;
    // The open editor shows the new text, so that a later commit does not write the old back.
    if (editorOpen_ && col == editCol_ && row == editRow_ && editor_)
        editor_->setText(cols_[static_cast<size_t>(col)][static_cast<size_t>(row)]);
    scheduleRepaint();
}

void TStringGrid::SetCells(int col, int row, QString&& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return;
    // This overload takes the caller's buffer instead of copying it.
    cols_[static_cast<size_t>(col)][static_cast<size_t>(row)] = std::move(text);
    // The open editor shows the new text, so that a later commit does not write the old back.
    if (editorOpen_ && col == editCol_ && row == editRow_ && editor_)
        editor_->setText(cols_[static_cast<size_t>(col)][static_cast<size_t>(row)]);
    scheduleRepaint();
}

void TStringGrid::SetCellText(int col, int row, std::string_view utf8)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return;
    QString& cell = cols_[static_cast<size_t>(col)][static_cast<size_t>(row)];
    const auto n = static_cast<qsizetype>(utf8.size());
    const bool ascii
        = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII bytes map one to one onto Latin-1 characters, so they are written straight into the
    // cell's own buffer. Example: a fresh cell given "12.5" gets room for 24, so a later
    // "1234567.89" needs no allocation.
    if (ascii) {
        // Room for the longer numbers that the next text of this cell may bring.
        constexpr qsizetype kCellRoom = 24;
        // A buffer that is not the cell's alone, or is too small, is replaced rather than written
        // through.
        if (!cell.isDetached() || cell.capacity() < n) {
            cell = QString();
            cell.reserve(std::max(n, kCellRoom));
        }
        cell.resize(n);
        QChar* out = cell.data();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = QLatin1Char(utf8[static_cast<size_t>(i)]);
    } else {
        // Any non-ASCII byte sends the whole text through the UTF-8 decoder.
        cell = Utf8ToQString(utf8);
    }
    // The open editor shows the new text, so that a later commit does not write the old back.
    if (editorOpen_ && col == editCol_ && row == editRow_ && editor_)
        editor_->setText(cell);
    scheduleRepaint();
}

void TStringGrid::SetFixedRows(int n)
{
    // The checks keep at least one scrollable row; topRow_ then moves off the fixed rows.
    if (n < 0)
        throw std::invalid_argument("Fixed row count must not be negative");
    if (n >= rowCount_)
        throw std::invalid_argument("Fixed row count must be less than row count");
    if (n == fixedRows_)
        return;
    fixedRows_ = n;
    topRow_ = std::max(topRow_, fixedRows_);
    markLayoutDirty();
    clampCurrentAfterResize();
}

void TStringGrid::SetFixedCols(int n)
{
    if (n < 0)
        throw std::invalid_argument("Fixed column count must not be negative");
    if (n >= colCount_)
        throw std::invalid_argument("Fixed column count must be less than column count");
    if (n == fixedCols_)
        return;
    fixedCols_ = n;
    leftCol_ = std::max(leftCol_, fixedCols_);
    markLayoutDirty();
    clampCurrentAfterResize();
}

// --- geometry ---------------------------------------------------------------------------

void TStringGrid::SetDefaultColWidth(int w)
{
    if (w < 0)
        throw std::invalid_argument("Default column width must not be negative");
    defaultColWidth_ = w;
    // Resets the width of every existing column, not only columns added later.
    colWidths_.assign(static_cast<size_t>(colCount_), w);
    markLayoutDirty();
}

void TStringGrid::SetDefaultRowHeight(int h)
{
    if (h < 0)
        throw std::invalid_argument("Default row height must not be negative");
    defaultRowHeight_ = h;
    // Every existing row takes the new height.
    rowHeights_.assign(static_cast<size_t>(rowCount_), h);
    markLayoutDirty();
}

int TStringGrid::ColWidths(int col) const
{
    // Out-of-range columns read as the default width rather than throwing.
    if (col < 0 || col >= colCount_)
        return defaultColWidth_;
    return colWidths_[static_cast<size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_)
        outOfRange();
    // Any negative width collapses to -1, the hidden marker.
    width = std::max(width, -1);
    int& w = colWidths_[static_cast<size_t>(col)];
    if (w == width)
        return;
    w = width;
    markLayoutDirty();
}

int TStringGrid::RowHeights(int row) const
{
    if (row < 0 || row >= rowCount_)
        return defaultRowHeight_;
    return rowHeights_[static_cast<size_t>(row)];
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        outOfRange();
    height = std::max(height, -1);
    int& h = rowHeights_[static_cast<size_t>(row)];
    if (h == height)
        return;
    h = height;
    markLayoutDirty();
}

void TStringGrid::SetGridLineWidth(int w)
{
    if (w < 0)
        throw std::invalid_argument("Grid line width must not be negative");
    if (w == gridLineWidth_)
        return;
    gridLineWidth_ = w;
    markLayoutDirty();
}

int TStringGrid::colExtent(int col) const
{
    const int w = colWidths_[static_cast<size_t>(col)];
    // A hidden column takes no space and no grid line. Example: width 64 with a 1 px line gives
    // 65.
    return w < 0 ? 0 : w + gridLineWidth_;
}

int TStringGrid::rowExtent(int row) const
{
    const int h = rowHeights_[static_cast<size_t>(row)];
    return h < 0 ? 0 : h + gridLineWidth_;
}

int TStringGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += colExtent(c);
    return w;
}

int TStringGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r)
        h += rowExtent(r);
    return h;
}

// Returns -1 for a hidden or out-of-range column, for one scrolled off to the left, and for one
// starting at or past the viewport's right edge.
int TStringGrid::colLeft(int col) const
{
    if (col < 0 || col >= colCount_ || colWidths_[static_cast<size_t>(col)] < 0)
        return -1;
    const int limit = viewport()->width();
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            x += colExtent(c);
    } else {
        if (col < leftCol_)
            return -1;
        x = fixedWidth();
        // Stops at the viewport's edge, so a far-away column costs no more than a screenful.
        for (int c = leftCol_; c < col && x < limit; ++c)
            x += colExtent(c);
    }
    return x < limit ? x : -1;
}

int TStringGrid::rowTop(int row) const
{
    if (row < 0 || row >= rowCount_ || rowHeights_[static_cast<size_t>(row)] < 0)
        return -1;
    const int limit = viewport()->height();
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            y += rowExtent(r);
    } else {
        if (row < topRow_)
            return -1;
        y = fixedHeight();
        for (int r = topRow_; r < row && y < limit; ++r)
            y += rowExtent(r);
    }
    return y < limit ? y : -1;
}

// A column's extent includes its grid line, so a point on a line belongs to the column to its
// left. Hidden columns, with extent 0, never match.
int TStringGrid::cellColAt(int x) const
{
    if (x < 0 || x >= viewport()->width())
        return -1;
    int pos = 0;
    for (int c = 0; c < fixedCols_; ++c) {
        const int e = colExtent(c);
        if (e > 0 && x < pos + e)
            return c;
        pos += e;
    }
    for (int c = leftCol_; c < colCount_ && pos <= x; ++c) {
        const int e = colExtent(c);
        if (e > 0 && x < pos + e)
            return c;
        pos += e;
    }
    return -1;
}

int TStringGrid::cellRowAt(int y) const
{
    if (y < 0 || y >= viewport()->height())
        return -1;
    int pos = 0;
    for (int r = 0; r < fixedRows_; ++r) {
        const int e = rowExtent(r);
        if (e > 0 && y < pos + e)
            return r;
        pos += e;
    }
    for (int r = topRow_; r < rowCount_ && pos <= y; ++r) {
        const int e = rowExtent(r);
        if (e > 0 && y < pos + e)
            return r;
        pos += e;
    }
    return -1;
}

QRect TStringGrid::CellRect(int col, int row) const
{
    const int x = colLeft(col);
    const int y = rowTop(row);
    if (x < 0 || y < 0)
        return {};
    // The size leaves out the grid line. A cell not in view gives an empty QRect, which
    // updateEditorGeometry tests for.
    return QRect(x, y, colWidths_[static_cast<size_t>(col)], rowHeights_[static_cast<size_t>(row)]);
}

bool TStringGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    col = cellColAt(pos.x());
    // The row is looked up only when the column was found; on any miss both come back as -1.
    row = col < 0 ? -1 : cellRowAt(pos.y());
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

// Returns the highest top row that still fills the view, found by summing rows up from the bottom
// while they fit. Example: a 100 px area, 50 rows of extent 21 and 1 fixed: rows 49..46 make 84,
// row 45 would make 105, so the result is 46.
int TStringGrid::maxTopRow() const
{
    const int avail = viewport()->height() - fixedHeight();
    int top = rowCount_ - 1;
    int sum = 0;
    for (int r = rowCount_ - 1; r >= fixedRows_; --r) {
        sum += rowExtent(r);
        if (sum > avail)
            break;
        top = r;
    }
    // Where even the last row does not fit, top stays at the last row, and it never goes above the
    // fixed rows.
    return std::max(top, fixedRows_);
}

int TStringGrid::maxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidth();
    int left = colCount_ - 1;
    int sum = 0;
    for (int c = colCount_ - 1; c >= fixedCols_; --c) {
        sum += colExtent(c);
        if (sum > avail)
            break;
        left = c;
    }
    return std::max(left, fixedCols_);
}

// Counts the rows whose bottom, without their own trailing line, lies inside the viewport. The
// result is at least 1, so a page step never becomes 0.
int TStringGrid::VisibleRowCount() const
{
    const int limit = viewport()->height();
    int y = fixedHeight();
    int n = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        y += rowExtent(r);
        if (y > limit + gridLineWidth_)
            break;
        ++n;
    }
    return std::max(n, 1);
}

int TStringGrid::VisibleColCount() const
{
    const int limit = viewport()->width();
    int x = fixedWidth();
    int n = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        x += colExtent(c);
        if (x > limit + gridLineWidth_)
            break;
        ++n;
    }
    return std::max(n, 1);
}

void TStringGrid::SetTopRow(int row)
{
    // The layout is brought up to date first, so the clamp uses current maxima; under an update
    // lock the old ones stand.
    if (layoutDirty_ && !updateLock_)
        ensureLayout();
    applyTopLeft(row, leftCol_);
}

void TStringGrid::SetLeftCol(int col)
{
    if (layoutDirty_ && !updateLock_)
        ensureLayout();
    applyTopLeft(topRow_, col);
}

void TStringGrid::applyTopLeft(int top, int left)
{
    // maxTopRow and maxLeftCol never fall below the fixed counts, so these clamp bounds stay
    // ordered.
    top = std::clamp(top, fixedRows_, maxTopRow());
    left = std::clamp(left, fixedCols_, maxLeftCol());
    const bool changed = top != topRow_ || left != leftCol_;
    topRow_ = top;
    leftCol_ = left;
    // The flag makes scrollContentsBy ignore the echo of these setValue calls.
    syncingScroll_ = true;
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    syncingScroll_ = false;
    if (changed) {
        updateEditorGeometry();
        scheduleRepaint();
    }
}

// This path is taken when the user moves a scroll bar; the bar's range already stops it at the
// maximum.
void TStringGrid::scrollContentsBy(int, int)
{
    // The scroll bars count whole scrollable rows and columns; the contents are repainted,
    // not moved pixel by pixel.
    if (syncingScroll_ || inLayout_)
        return;
    const int top = fixedRows_ + verticalScrollBar()->value();
    const int left = fixedCols_ + horizontalScrollBar()->value();
    if (top == topRow_ && left == leftCol_)
        return;
    topRow_ = std::clamp(top, fixedRows_, rowCount_ - 1);
    leftCol_ = std::clamp(left, fixedCols_, colCount_ - 1);
    updateEditorGeometry();
    scheduleRepaint();
}

void TStringGrid::markLayoutDirty()
{
    layoutDirty_ = true;
    scheduleRepaint();
    // Under a lock, or with a recomputation already queued, nothing more is queued; EndUpdate or
    // the queued call picks the flag up.
    if (updateLock_ || layoutQueued_)
        return;
    // One recomputation for a whole batch of changes, when the event loop next runs (or at the
    // next paint, whichever comes first).
    layoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            layoutQueued_ = false;
            if (layoutDirty_ && !updateLock_)
                ensureLayout();
        },
        Qt::QueuedConnection);
}

void TStringGrid::ensureLayout()
{
    // setRange may resize the viewport, and the resize or the scroll events it causes come back
    // here, so re-entry is refused.
    if (inLayout_)
        return;
    inLayout_ = true;
    // Showing or hiding a scroll bar resizes the viewport, which changes the ranges again.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        layoutDirty_ = false;
        verticalScrollBar()->setRange(0, maxTopRow() - fixedRows_);
        horizontalScrollBar()->setRange(0, maxLeftCol() - fixedCols_);
        if (viewport()->size() == before)
            break;
    }
    inLayout_ = false;
    layoutDirty_ = false;
    // Page steps are set once the sizes have settled, so each page is what the final viewport
    // shows.
    verticalScrollBar()->setPageStep(VisibleRowCount());
    horizontalScrollBar()->setPageStep(VisibleColCount());
    // Re-clamps the top row and left column against the new maxima and moves the scroll bars to
    // match.
    applyTopLeft(topRow_, leftCol_);
    updateEditorGeometry();
}

void TStringGrid::scheduleRepaint()
{
    // Requests are dropped during a paint, so OnDrawCell changing cells does not loop. paintEvent
    // clears repaintPending_, so one update stands for any number of requests.
    if (updateLock_ || painting_ || repaintPending_)
        return;
    repaintPending_ = true;
    viewport()->update();
}

void TStringGrid::Invalidate()
{
    scheduleRepaint();
}

void TStringGrid::BeginUpdate()
{
    // Locks nest. While locked, repaints, layout and scrolling are deferred, so each BeginUpdate
    // needs its EndUpdate.
    ++updateLock_;
}

void TStringGrid::EndUpdate()
{
    if (updateLock_ == 0)
        throw std::logic_error("EndUpdate without BeginUpdate");
    // Only the outermost EndUpdate does the deferred layout, scroll, editor placement and repaint.
    if (--updateLock_ > 0)
        return;
    if (layoutDirty_)
        ensureLayout();
    if (pendingScroll_) {
        pendingScroll_ = false;
        scrollIntoView(col_, row_);
    }
    updateEditorGeometry();
    scheduleRepaint();
}

void TStringGrid::scrollIntoView(int col, int row)
{
    // A scroll asked for under a lock is made at EndUpdate, to the current cell.
    if (updateLock_) {
        pendingScroll_ = true;
        return;
    }
    if (layoutDirty_)
        ensureLayout();
    int top = topRow_;
    int left = leftCol_;
    // Fixed, hidden or out-of-range rows leave the top row as it is.
    if (row >= fixedRows_ && row < rowCount_ && rowHeights_[static_cast<size_t>(row)] >= 0) {
        const int avail = viewport()->height() - fixedHeight();
        if (row < top) {
            top = row;
        } else {
            int sum = 0;
            // Sums the extents from the top row through the target, stopping early once past the
            // area.
            for (int r = top; r <= row && sum <= avail; ++r)
                sum += rowExtent(r);
            if (sum > avail) {
                // The row becomes the last one wholly in view.
                top = row;
                int s = rowExtent(row);
                while (top - 1 >= fixedRows_ && s + rowExtent(top - 1) <= avail)
                    s += rowExtent(--top);
            }
        }
    }
    // Columns follow the same rules as rows.
    if (col >= fixedCols_ && col < colCount_ && colWidths_[static_cast<size_t>(col)] >= 0) {
        const int avail = viewport()->width() - fixedWidth();
        if (col < left) {
            left = col;
        } else {
            int sum = 0;
            for (int c = left; c <= col && sum <= avail; ++c)
                sum += colExtent(c);
            if (sum > avail) {
                left = col;
                int s = colExtent(col);
                while (left - 1 >= fixedCols_ && s + colExtent(left - 1) <= avail)
                    s += colExtent(--left);
            }
        }
    }
    applyTopLeft(top, left);
}

void TStringGrid::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A resize during ensureLayout is its own doing and is already being handled.
    if (inLayout_)
        return;
    if (updateLock_)
        layoutDirty_ = true;
    else
        ensureLayout();
}

// --- current cell -----------------------------------------------------------------------

bool TStringGrid::isDataCell(int col, int row) const
{
    // True only for scrollable cells, the only ones that can be current.
    return col >= fixedCols_ && row >= fixedRows_ && col < colCount_ && row < rowCount_;
}

bool TStringGrid::SetRow(int row)
{
    return SetCurrentCell(col_, row);
}

bool TStringGrid::SetCol(int col)
{
    return SetCurrentCell(col, row_);
}

bool TStringGrid::SetCurrentCell(int col, int row)
{
    // A fixed or out-of-range cell throws. The current cell returns true without asking the
    // handler.
    if (!isDataCell(col, row))
        outOfRange();
    if (col == col_ && row == row_)
        return true;
    return moveCurrent(col, row, true);
}

// Returns false when the target is not a data cell, when the handler refuses, or when the grid is
// destroyed along the way.
bool TStringGrid::moveCurrent(int col, int row, bool ask)
{
    if (!isDataCell(col, row))
        return false;
    const bool leavesEditor = editorOpen_ && (col != editCol_ || row != editRow_);
    if (leavesEditor) {
        // The edited text is in its cell before anyone hears of the move, as it would be
        // had it been typed straight into the cell.
        QPointer<TStringGrid> alive(this);
        commitEditorText();
        if (!alive)
            return false;
    }
    if (ask && OnSelectCell) {
        bool canSelect = true;
        bool answered = false;
        if (!callGuarded(this, [&] {
                OnSelectCell(col, row, canSelect);
                answered = true;
            }))
            return false;
        // A failing handler refuses the move, as its exception would have ended it.
        if (!answered || !canSelect || !isDataCell(col, row))
            return false;
    }
    col_ = col;
    row_ = row;
    // The editor's text was committed above, so it closes without a second commit.
    if (editorOpen_ && (editCol_ != col_ || editRow_ != row_))
        closeEditor(false);
    scrollIntoView(col_, row_);
    scheduleRepaint();
    // In always-show mode the editor follows the current cell; it takes the focus only if the grid
    // has it.
    if (alwaysShowEditor_ && !editorOpen_ && canEditCurrent())
        openEditor(nullptr, hasFocus());
    return true;
}

// Pulls the current cell back inside the grid after counts change.
void TStringGrid::clampCurrentAfterResize()
{
    const int row = std::clamp(row_, fixedRows_, rowCount_ - 1);
    const int col = std::clamp(col_, fixedCols_, colCount_ - 1);
    if (row == row_ && col == col_)
        return;
    // The handler hears of the move but cannot keep a cell that no longer exists.
    if (OnSelectCell) {
        bool canSelect = true;
        if (!callGuarded(this, [&] { OnSelectCell(col, row, canSelect); }))
            return;
    }
    // The handler's answer is ignored, and the clamp is redone in case the handler changed the
    // counts.
    row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
    col_ = std::clamp(col, fixedCols_, colCount_ - 1);
    if (editorOpen_ && (editCol_ != col_ || editRow_ != row_))
        closeEditor(false);
    scheduleRepaint();
}

// Searches only the scrollable rows, and returns the starting row when none is visible that way.
int TStringGrid::nextVisibleRow(int row, int step) const
{
    for (int r = row + step; r >= fixedRows_ && r < rowCount_; r += step)
        if (rowHeights_[static_cast<size_t>(r)] >= 0)
            return r;
    return row;
}

int TStringGrid::nextVisibleCol(int col, int step) const
{
    for (int c = col + step; c >= fixedCols_ && c < colCount_; c += step)
        if (colWidths_[static_cast<size_t>(c)] >= 0)
            return c;
    return col;
}

bool TStringGrid::navigate(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    int col = col_;
    int row = row_;
    // Starting one row before the first scrollable row finds the first visible one; starting at
    // rowCount_ going up finds the last.
    const int firstRow = nextVisibleRow(fixedRows_ - 1, 1);
    const int lastRow = nextVisibleRow(rowCount_, -1);
    const int firstCol = nextVisibleCol(fixedCols_ - 1, 1);
    const int lastCol = nextVisibleCol(colCount_, -1);
    switch (e->key()) {
    case Qt::Key_Up:
        row = nextVisibleRow(row_, -1);
        break;
    case Qt::Key_Down:
        row = nextVisibleRow(row_, 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = e->key() == Qt::Key_Left ? -1 : 1;
        if (rowSelect_) {
            // The whole row is selected: sideways keys scroll instead.
            SetLeftCol(leftCol_ + step);
            return true;
        }
        col = nextVisibleCol(col_, step);
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = VisibleRowCount();
        const int step = e->key() == Qt::Key_PageUp ? -page : page;
        // The clamped target may land on a hidden row: the search goes on in the paging direction
        // first, then back.
        row = std::clamp(row_ + step, fixedRows_, rowCount_ - 1);
        if (rowHeights_[static_cast<size_t>(row)] < 0)
            row = nextVisibleRow(row, step < 0 ? -1 : 1);
        if (rowHeights_[static_cast<size_t>(row)] < 0)
            row = nextVisibleRow(row, step < 0 ? 1 : -1);
        // The view scrolls by the same page, so the current row keeps its place on screen where
        // possible.
        SetTopRow(topRow_ + step);
        break;
    }
    case Qt::Key_Home:
        if (ctrl || rowSelect_)
            row = firstRow;
        if (!rowSelect_)
            col = firstCol;
        break;
    case Qt::Key_End:
        if (ctrl || rowSelect_)
            row = lastRow;
        if (!rowSelect_)
            col = lastCol;
        break;
    default:
        return false;
    }
    e->accept();
    // When no move is possible, for example because every row is hidden, the current cell is only
    // kept in view.
    if (!isDataCell(col, row) || (col == col_ && row == row_)) {
        scrollIntoView(col_, row_);
        return true;
    }
    QPointer<TStringGrid> alive(this);
    // A keyboard move reports OnClick, as a click on the cell would.
    if (moveCurrent(col, row, true) && alive && OnClick)
        callGuarded(this, [&] { OnClick(); });
    return true;
}

// --- options ----------------------------------------------------------------------------

void TStringGrid::SetRowSelect(bool on)
{
    if (on == rowSelect_)
        return;
    rowSelect_ = on;
    // Row selection and the editor exclude each other; the open editor is committed and closed.
    if (on)
        closeEditor(true);
    else if (alwaysShowEditor_ && canEditCurrent())
        openEditor(nullptr, hasFocus());
    scheduleRepaint();
}

void TStringGrid::SetEditing(bool on)
{
    if (on == editing_)
        return;
    // The editor is closed, with its text committed, while editing_ still reads true.
    if (!on)
        closeEditor(true);
    editing_ = on;
    // Input-method events reach inputMethodEvent only while editing is on.
    setAttribute(Qt::WA_InputMethodEnabled, on);
    if (on && alwaysShowEditor_ && canEditCurrent())
        openEditor(nullptr, hasFocus());
}

void TStringGrid::SetAlwaysShowEditor(bool on)
{
    if (on == alwaysShowEditor_)
        return;
    alwaysShowEditor_ = on;
    if (on && !editorOpen_ && canEditCurrent())
        openEditor(nullptr, hasFocus());
}

void TStringGrid::SetDefaultDrawing(bool on)
{
    defaultDrawing_ = on;
    scheduleRepaint();
}

void TStringGrid::SetColSizing(bool on)
{
    colSizing_ = on;
    // Mouse tracking lets mouseMoveEvent see hovering without a button, to switch the cursor over
    // a border.
    viewport()->setMouseTracking(on);
    if (!on)
        viewport()->unsetCursor();
}

void TStringGrid::SetColor(const QColor& c)
{
    color_ = c;
    scheduleRepaint();
}

void TStringGrid::SetFixedColor(const QColor& c)
{
    fixedColor_ = c;
    scheduleRepaint();
}

// --- in-place editor --------------------------------------------------------------------

bool TStringGrid::EditorMode() const
{
    return editorOpen_;
}

QLineEdit* TStringGrid::InplaceEditor() const
{
    return editor_;
}

bool TStringGrid::canEditCurrent() const
{
    // A hidden column or row cannot be edited, since the editor would have no rect.
    return editing_ && !rowSelect_ && isDataCell(col_, row_) && colWidths_[static_cast<size_t>(col_)] >= 0
        && rowHeights_[static_cast<size_t>(row_)] >= 0;
}

void TStringGrid::ShowEditor()
{
    if (!canEditCurrent())
        return;
    if (editorOpen_) {
        editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    openEditor(nullptr, true);
}

void TStringGrid::HideEditor()
{
    closeEditor(true);
}

void TStringGrid::openEditor(const QString* initialText, bool takeFocus)
{
    // The check is repeated after the old editor closes, because its commit can run OnSetEditText,
    // which may change the grid.
    if (!canEditCurrent())
        return;
    if (editorOpen_)
        closeEditor(true);
    if (!canEditCurrent())
        return;
    scrollIntoView(col_, row_);
    if (!editor_) {
        // Created once, as a child of the viewport; the event filter routes its keys and focus
        // changes back here.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->installEventFilter(this);
        editor_->hide();
    }
    editCol_ = col_;
    editRow_ = row_;
    if (initialText) {
        // Typing replaces the cell's text, as it does in a spreadsheet.
        editor_->setText(*initialText);
        // end(false) puts the cursor after the typed character without selecting anything.
        editor_->end(false);
    } else {
        editor_->setText(Cells(col_, row_));
        if (alwaysShowEditor_)
            editor_->selectAll();
        else
            editor_->end(false);
    }
    editorOpen_ = true;
    updateEditorGeometry();
    editor_->show();
    editor_->raise();
    if (takeFocus)
        editor_->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::commitEditorText()
{
    if (!editorOpen_)
        return;
    const QString text = editor_->text();
    // Unchanged text writes nothing and tells no handler.
    if (text == Cells(editCol_, editRow_))
        return;
    // Locals are copied because the handler may move or close the editor.
    const int col = editCol_;
    const int row = editRow_;
    SetCells(col, row, text);
    if (OnSetEditText)
        callGuarded(this, [&] { OnSetEditText(col, row, text); });
}

void TStringGrid::closeEditor(bool commit)
{
    if (!editorOpen_)
        return;
    if (commit) {
        QPointer<TStringGrid> alive(this);
        commitEditorText();
        // Stops if the grid is gone or the commit's handler already closed the editor.
        if (!alive || !editorOpen_)
            return;
    }
    editorOpen_ = false;
    if (editor_->hasFocus()) {
        // Keep the focus in the grid instead of letting it wander to the next widget.
        closingEditor_ = true;
        setFocus(Qt::OtherFocusReason);
        closingEditor_ = false;
    }
    editor_->hide();
    scheduleRepaint();
}

void TStringGrid::updateEditorGeometry()
{
    if (!editorOpen_ || !editor_)
        return;
    const QRect r = CellRect(editCol_, editRow_);
    // Scrolled away: parked outside the viewport, keeping its text and the focus.
    editor_->setGeometry(r.isEmpty() ? QRect(-10000, -10000, 10, 10) : r);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != editor_ || !editor_)
        return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // Enter and Escape belong to the editor, not to a dialog's default buttons.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Accepting the override delivers these keys to the editor as KeyPress instead of firing a
        // shortcut.
        if (editorOpen_ && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!editorOpen_)
            break;
        QPointer<TStringGrid> alive(this);
        switch (ke->key()) {
        case Qt::Key_Escape:
            // In always-show mode Escape restores the cell's text instead of closing the editor.
            if (alwaysShowEditor_) {
                editor_->setText(Cells(editCol_, editRow_));
                editor_->selectAll();
            } else {
                closeEditor(false);
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitEditorText();
            if (!alive)
                return true;
            if (alwaysShowEditor_)
                editor_->selectAll();
            else
                closeEditor(false);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The text is committed before navigate moves away; moveCurrent then finds nothing
            // left to commit.
            commitEditorText();
            if (!alive)
                return true;
            if (!alwaysShowEditor_)
                closeEditor(false);
            navigate(ke);
            return true;
        case Qt::Key_Backtab:
            // The editor follows the grid in the focus chain: going back from it would land
            // on the grid, which hands the focus straight back to the editor. From the grid
            // itself it goes back to the widget before it.
            closingEditor_ = true;
            setFocus(Qt::BacktabFocusReason);
            closingEditor_ = false;
            focusNextPrevChild(false);
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A context menu or another window taking the focus for a while ends nothing.
        if (!editorOpen_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        QPointer<TStringGrid> alive(this);
        commitEditorText();
        if (alive && !alwaysShowEditor_)
            closeEditor(false);
        scheduleRepaint();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // A double click inside the editor also reaches OnDblClick.
        if (OnDblClick)
            callGuarded(this, [&] { OnDblClick(); });
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// --- painting ---------------------------------------------------------------------------

void TStringGrid::paintEvent(QPaintEvent* e)
{
    // Cleared first, so that a request made after this paint schedules the next one.
    repaintPending_ = false;
    // Should a scroll bar come or go here, the resize repaints once more with the new size.
    if (layoutDirty_ && !updateLock_ && !inLayout_)
        ensureLayout();

    // index is the row or column number; pos and size are in viewport pixels, with size leaving
    // out the grid line.
    struct Span {
        int index;
        int pos;
        int size;
    };
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int line = gridLineWidth_;
    std::vector<Span> cols;
    std::vector<Span> rows;
    int x = 0;
    // Hidden columns are skipped. The loops stop at the first column starting at or past the right
    // edge, and gridRight ends after the last line drawn.
    const auto addCol = [&](int c) {
        const int w = colWidths_[static_cast<size_t>(c)];
        if (w < 0)
            return;
        cols.push_back({c, x, w});
        x += w + line;
    };
    for (int c = 0; c < fixedCols_ && x < width; ++c)
        addCol(c);
    for (int c = leftCol_; c < colCount_ && x < width; ++c)
        addCol(c);
    const int gridRight = x;
    int y = 0;
    const auto addRow = [&](int r) {
        const int h = rowHeights_[static_cast<size_t>(r)];
        if (h < 0)
            return;
        rows.push_back({r, y, h});
        y += h + line;
    };
    for (int r = 0; r < fixedRows_ && y < height; ++r)
        addRow(r);
    for (int r = topRow_; r < rowCount_ && y < height; ++r)
        addRow(r);
    const int gridBottom = y;

    const QRect dirty = e->rect();
    QPainter p(viewport());
    // The whole dirty area takes the grid colour, including the part beyond the last column and
    // row.
    p.fillRect(dirty, color_);

    const QPalette& pal = palette();
    const QColor textColor = pal.color(QPalette::Text);
    // The editor holding focus still counts as a focused grid.
    const bool gridFocused = hasFocus() || (editor_ && editor_->hasFocus());
    std::exception_ptr failure;

    painting_ = true;
    // Each cell sets its own clip; restore removes the last one before the grid lines, and undoes
    // anything OnDrawCell left on the painter.
    p.save();
    p.setFont(font());
    p.setPen(textColor);
    p.setBrush(color_);
    for (const Span& r : rows) {
        if (r.pos + r.size <= dirty.top() || r.pos > dirty.bottom())
            continue;
        for (const Span& c : cols) {
            const QRect rect(c.pos, r.pos, c.size, r.size);
            if (rect.isEmpty() || !rect.intersects(dirty))
                continue;
            TGridDrawState state;
            state.fixed = r.index < fixedRows_ || c.index < fixedCols_;
            if (!state.fixed && r.index == row_) {
                state.selected = rowSelect_ || c.index == col_;
                state.focused = gridFocused && c.index == col_;
            }
            p.setClipRect(rect);
            if (defaultDrawing_) {
                QColor back = color_;
                QColor fore = textColor;
                if (state.fixed) {
                    // In row-select mode the whole current row is highlighted. In cell mode, when
                    // the grid has focus, the current cell keeps its plain colour and gets the
                    // dotted frame instead.
                    back = fixedColor_;
                } else if (state.selected && !(state.focused && !rowSelect_)) {
                    // The focused current cell keeps its colour and gets a focus frame instead.
                    back = pal.color(QPalette::Highlight);
                    fore = pal.color(QPalette::HighlightedText);
                }
                p.setBrush(back);
                p.setPen(fore);
                p.fillRect(rect, back);
                const QString& text = Cells(c.index, r.index);
                if (!text.isEmpty()) {
                    // 2 px of margin on the left and the right.
                    QRect inner = rect.adjusted(2, 0, -2, 0);
                    // A figure in a column half in view is written into the part that shows:
                    // cut at the edge it would show its leading digits as a smaller figure.
                    // Headings such as dates are left to be cut.
                    if (!state.fixed && IsFigureText(text))
                        inner.setRight(std::min(inner.right(), width - 3));
                    // CellTextToDraw turns a figure too wide for the inner width into "#"
                    // characters.
                    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        CellTextToDraw(text, p.fontMetrics(), inner.width()));
                }
            }
            if (OnDrawCell) {
                // No box may open while the viewport is being painted: the failure is handed
                // to the guard once the paint is over.
                try {
                    // Catching here lets the rest of the cells and the grid lines still be
                    // painted.
                    OnDrawCell(c.index, r.index, p, rect, state);
                } catch (...) {
                    if (!failure)
                        failure = std::current_exception();
                }
            }
            // The frame comes after OnDrawCell so that what the handler draws does not cover it.
            if (defaultDrawing_ && state.focused && !rowSelect_) {
                const QPen pen = p.pen();
                p.setPen(QPen(textColor, 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect.adjusted(0, 0, -1, -1));
                p.setPen(pen);
            }
        }
    }
    p.restore();
    painting_ = false;

    if (line > 0) {
        const QColor fixedLine = pal.color(QPalette::Mid);
        const QColor dataLine(0xD0, 0xD0, 0xD0);
        // The bottom of the last fixed row in view, including its line; 0 when no fixed row shows.
        int fixedBottom = 0;
        for (const Span& r : rows)
            if (r.index < fixedRows_)
                fixedBottom = r.pos + r.size + line;
        int fixedRight = 0;
        for (const Span& c : cols)
            if (c.index < fixedCols_)
                fixedRight = c.pos + c.size + line;
        // At a fractional scale a line of whole logical pixels would cover one device row here
        // and two there: each line is drawn as the same whole number of device pixels instead,
        // from the device pixel where it begins.
        const qreal dpr = p.device()->devicePixelRatioF();
        // Example: at a ratio of 1.5 a 1 px line gives int(1.5) = 1 device pixel, which is 0.667
        // logical pixels. snap(5) is round(7.5) / 1.5 = 8 / 1.5, that is 5.333.
        const qreal thick = std::max(1, static_cast<int>(line * dpr)) / dpr;
        const auto snap = [dpr](int logical) { return std::round(logical * dpr) / dpr; };
        const auto across = [&](int lx, int top, int bottom, const QColor& colour) {
            if (bottom > top)
                p.fillRect(QRectF(snap(lx), snap(top), thick, snap(bottom) - snap(top)), colour);
        };
        const auto along = [&](int ly, int left, int right, const QColor& colour) {
            if (right > left)
                p.fillRect(QRectF(snap(left), snap(ly), snap(right) - snap(left), thick), colour);
        };
        for (const Span& c : cols) {
            const int lx = c.pos + c.size;
            across(lx, 0, fixedBottom, fixedLine);
            // Above the fixed rows every vertical line takes the fixed colour; below them only a
            // fixed column's line does.
            across(lx, fixedBottom, gridBottom, c.index < fixedCols_ ? fixedLine : dataLine);
        }
        for (const Span& r : rows) {
            const int ly = r.pos + r.size;
            along(ly, 0, fixedRight, fixedLine);
            along(ly, fixedRight, gridRight, r.index < fixedRows_ ? fixedLine : dataLine);
        }
    }

    if (failure) {
        // One report is queued, and no more until a paint of the whole viewport succeeds, so a
        // handler that fails on every paint is reported once.
        if (!drawFailureShown_) {
            drawFailureShown_ = true;
            QMetaObject::invokeMethod(
                this, [failure] { Guarded([&] { std::rethrow_exception(failure); }); }, Qt::QueuedConnection);
        }
    } else if (dirty.contains(viewport()->rect())) {
        drawFailureShown_ = false;
    }
}

// --- mouse and keyboard -----------------------------------------------------------------

int TStringGrid::sizingColAt(const QPoint& pos) const
{
    // Borders can be dragged only within the band of fixed rows.
    if (!colSizing_ || pos.y() < 0 || pos.y() >= fixedHeight())
        return -1;
    for (int c = 0; c < colCount_; ++c) {
        const int left = colLeft(c);
        if (left < 0)
            continue;
        const int border = left + colWidths_[static_cast<size_t>(c)];
        if (std::abs(pos.x() - border) <= kSizingZone)
            return c;
        // Columns are visited left to right, so once one starts past the point, none further can
        // match.
        if (left > pos.x() + kSizingZone)
            break;
    }
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const Qt::MouseButton button = e->button();
    const Qt::KeyboardModifiers mods = e->modifiers();
    // The focus comes first, so that any editor its focusInEvent opens exists before the click
    // moves the current cell.
    if (!hasFocus() && !(editor_ && editor_->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    QPointer<TStringGrid> alive(this);
    if (button == Qt::LeftButton) {
        const int sizing = sizingColAt(pos);
        if (sizing >= 0) {
            sizingCol_ = sizing;
            sizingStartX_ = pos.x();
            // A hidden column's drag starts from a width of 0.
            sizingStartWidth_ = std::max(colWidths_[static_cast<size_t>(sizing)], 0);
        } else {
            int col = -1;
            int row = -1;
            if (MouseToCell(pos, col, row) && isDataCell(col, row)) {
                selecting_ = true;
                // A click on the current editable cell opens the editor rather than asking to
                // move.
                if (canEditCurrent() && col == col_ && row == row_)
                    openEditor(nullptr, true);
                else
                    moveCurrent(col, row, true);
                if (!alive)
                    return;
            }
        }
    }
    // OnMouseDown hears every button, including presses that start sizing.
    if (OnMouseDown)
        callGuarded(this, [&] { OnMouseDown(button, mods, pos); });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The end of a sizing drag gives no OnClick.
    if (sizingCol_ >= 0) {
        sizingCol_ = -1;
        return;
    }
    // OnClick follows only a left press that landed on a data cell.
    if (!selecting_)
        return;
    selecting_ = false;
    if (OnClick)
        callGuarded(this, [&] { OnClick(); });
}

void TStringGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (sizingCol_ >= 0) {
        if (e->buttons() & Qt::LeftButton)
            SetColWidths(sizingCol_, std::max(0, sizingStartWidth_ + pos.x() - sizingStartX_));
        return;
    }
    // During a left drag the current cell follows the mouse across data cells.
    if (selecting_ && (e->buttons() & Qt::LeftButton)) {
        int col = -1;
        int row = -1;
        if (MouseToCell(pos, col, row) && isDataCell(col, row) && (col != col_ || row != row_))
            moveCurrent(col, row, true);
        return;
    }
    if (colSizing_) {
        if (sizingColAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        // Only the left button double-clicks; any other second press is a plain press.
        mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (!hasFocus() && !(editor_ && editor_->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    QPointer<TStringGrid> alive(this);
    int col = -1;
    int row = -1;
    const bool onData = MouseToCell(pos, col, row) && isDataCell(col, row);
    // The first press normally made the cell current; should it not have, this one does.
    if (onData && (col != col_ || row != row_)) {
        moveCurrent(col, row, true);
        if (!alive)
            return;
    }
    if (OnDblClick && !callGuarded(this, [&] { OnDblClick(); }))
        return;
    // The editor opens only if OnDblClick left the cell current and opened no editor of its own.
    if (onData && col == col_ && row == row_ && !editorOpen_ && canEditCurrent())
        openEditor(nullptr, true);
    if (OnMouseDown)
        callGuarded(this, [&] { OnMouseDown(Qt::LeftButton, mods, pos); });
}

void TStringGrid::keyPressEvent(QKeyEvent* e)
{
    if (canEditCurrent() && !editorOpen_) {
        const int key = e->key();
        // The keypad flag is dropped, so keypad Enter counts as a plain Enter.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_F2
            || ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier)) {
            ShowEditor();
            e->accept();
            return;
        }
        const QString text = e->text();
        // A printable character opens the editor with that character as its text, replacing the
        // cell's text. Ctrl, Alt and Meta combinations are left to navigate and to shortcuts.
        if (!text.isEmpty() && text.at(0).isPrint()
            && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            openEditor(&text, true);
            e->accept();
            return;
        }
    }
    if (navigate(e))
        return;
    e->ignore();
}

void TStringGrid::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed input starts an edit: the editor opens with empty text, and the same event is
    // passed on to it.
    if (canEditCurrent() && (!e->commitString().isEmpty() || !e->preeditString().isEmpty())) {
        if (!editorOpen_) {
            const QString none;
            openEditor(&none, true);
        }
        if (editorOpen_) {
            QCoreApplication::sendEvent(editor_, e);
            return;
        }
    }
    e->ignore();
}

void TStringGrid::wheelEvent(QWheelEvent* e)
{
    const QPoint delta = e->angleDelta();
    const bool vertical = delta.y() != 0;
    // One remainder serves both directions.
    wheelRemainder_ += vertical ? delta.y() : delta.x();
    // Whole rows only; a fine-grained wheel adds up until it makes a row.
    const int unit = 120 / kWheelRowsPerNotch;
    // Example: a touchpad sending 15 units at a time reaches 45 after three events, which makes
    // one row with 5 left over. A positive delta scrolls toward the top.
    const int steps = wheelRemainder_ / unit;
    wheelRemainder_ -= steps * unit;
    if (steps != 0) {
        if (vertical)
            SetTopRow(topRow_ - steps);
        else
            SetLeftCol(leftCol_ - steps);
    }
    e->accept();
}

void TStringGrid::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    scheduleRepaint();
    // Focus handed over while the editor closes stays on the grid.
    if (closingEditor_)
        return;
    // An open editor takes the focus at once; in always-show mode a closed one opens.
    if (editorOpen_)
        editor_->setFocus(Qt::OtherFocusReason);
    else if (alwaysShowEditor_ && canEditCurrent())
        openEditor(nullptr, true);
}

void TStringGrid::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // The repaint redraws the current cell without its focus frame.
    scheduleRepaint();
}

} // namespace vrn::platform
