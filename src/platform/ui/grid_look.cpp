/*
 * Gives plain owner-drawn grids one shared look and finds one width for figure columns, so that no
 * figure in them shows as a "#" fill. FigureColumnFit starts from a given width and only ever
 * widens it, and only for texts that IsFigureText accepts. A text made only of plain characters is
 * summed from per-character advances, which are cached once per font pair and resolution. Any
 * other text is shaped in both the cell font and the grid's font. setWidth also keeps shortBytes_,
 * the longest plain text that cannot outgrow the width, which lets the UTF-8 Add skip short texts
 * unmeasured. Apply then gives that width to a range of columns.
 */
#include "platform/ui/grid_look.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "platform/gfx/graphics.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"

namespace vrn::platform {

// With default drawing off, the grid paints only background and lines, so OnDrawCell draws every
// cell. Row select also closes any open in-place editor and turns the sideways keys into
// scrolling.
void StylePlainGrid(TStringGrid* grid, const char* objectName)
{
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setFrameShape(QFrame::NoFrame);
    grid->SetColor(Qt::white);
    grid->SetFixedColor(ColorToQColor(clSilver));
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultDrawing(false);
    grid->SetRowSelect(true);
}

namespace {

// The characters whose advances are cached: all ASCII, so each indexes the 128-entry table. Every
// other entry stays 0, which plainAdvance reads as "not plain".
constexpr QStringView kPlainChars = u"0123456789+-.,eE% ";

// One overload per text type, so that plainAdvance indexes the same table whether it walks UTF-16
// units or UTF-8 bytes.
unsigned codeOf(QChar c)
{
    return c.unicode();
}

unsigned codeOf(char c)
{
    // Through unsigned char, a byte at 0x80 or above gives 128..255, past the table, so multi-byte
    // UTF-8 marks a text as not plain.
    return static_cast<unsigned char>(c);
}

// The metrics the painter has on the grid's viewport, so that the "#" test of CellTextToDraw
// finds a figure fitting the width measured here.
QFontMetricsF cellMetrics(const TStringGrid& grid)
{
    return QFontMetricsF(GridCellFont(), grid.viewport());
}

QFontMetricsF ownMetrics(const TStringGrid& grid)
{
    return QFontMetricsF(grid.font(), grid.viewport());
}

// PaintGridCell draws in the cell font and default drawing in the grid's font, so the wider
// advance of the two is taken. Example: 36.2 and 37.4 px give ceil 38, plus 2 × 4 padding, which
// is 46.
int neededWidth(const QFontMetricsF& cell, const QFontMetricsF& own, const QString& text)
{
    const qreal advance = std::max(cell.horizontalAdvance(text), own.horizontalAdvance(text));
    return static_cast<int>(std::ceil(advance)) + 2 * kFigurePadding;
}

} // namespace

int FigureColumnWidth(const TStringGrid& grid, const QString& text)
{
    return neededWidth(cellMetrics(grid), ownMetrics(grid), text);
}

// The plain characters' advances on a grid, kept per font pair and resolution: a load makes
// a fit for each of three grids, and need not measure them again each time.
const FigureColumnFit::PlainAdvances& FigureColumnFit::advancesFor(const TStringGrid& grid)
{
    struct Entry {
        QString cell;
        QString own;
        int dpi;
        PlainAdvances advances;
    };
    // A deque keeps references to earlier entries valid as new ones are appended, and advances_ of
    // every fit holds such a reference.
    static std::deque<Entry> known;
    const QString cellFont = GridCellFont().key();
    const QString ownFont = grid.font().key();
    // The same fonts at another logical DPI measure differently, so the resolution is part of the
    // key.
    const int dpi = grid.viewport()->logicalDpiY();
    for (const Entry& e : known)
        if (e.dpi == dpi && e.cell == cellFont && e.own == ownFont)
            return e.advances;
    // The entry is added before measuring; its table stays zero for every character outside
    // kPlainChars.
    Entry& e = known.emplace_back(Entry{cellFont, ownFont, dpi, {}});
    const QFontMetricsF cell = cellMetrics(grid);
    const QFontMetricsF own = ownMetrics(grid);
    for (const QChar c : kPlainChars) {
        const qreal advance = std::max(cell.horizontalAdvance(c), own.horizontalAdvance(c));
        e.advances.of[c.unicode()] = advance;
        e.advances.widest = std::max(e.advances.widest, advance);
    }
    return e.advances;
}

// advances_ refers into the static cache, which outlives the fit. setWidth runs here so
// shortBytes_ matches the starting width before any Add.
FigureColumnFit::FigureColumnFit(const TStringGrid& grid, int width)
    : grid_(grid)
    , advances_(advancesFor(grid))
{
    setWidth(width);
}

template <class Text> qreal FigureColumnFit::plainAdvance(const Text& text) const
{
    // Starts at 1, the pixel to spare, so an empty text gives 1, not -1. Example: "12.5" with 7 px
    // digits and a 3 px point gives 1 + 7 + 7 + 3 + 7 = 25.
    qreal advance = 1;
    for (const auto c : text) {
        const unsigned code = codeOf(c);
        if (code >= advances_.of.size() || advances_.of[code] <= 0)
            return -1;
        advance += advances_.of[code];
    }
    return advance;
}

void FigureColumnFit::setWidth(int width)
{
    width_ = width;
    const auto fits = [this](size_t bytes) {
        // Worst case, every byte is the widest plain character. Plain characters are one byte each
        // in UTF-8, so bytes count characters.
        const qreal most = static_cast<qreal>(bytes) * advances_.widest + 1;
        return static_cast<int>(std::ceil(most)) + 2 * kFigurePadding <= width_;
    };
    size_t n = 0;
    if (advances_.widest > 0 && fits(0)) {
        // The division estimates n, and the two loops correct it by single steps. Example: width
        // 60, widest 7: (60 − 8 − 1) / 7 = 7.28, so n is 7. fits(7) needs 50 + 8 = 58 ≤ 60, and
        // fits(8) needs 65, which is too much, so n stays 7. When nothing is measured or the width
        // cannot hold even padding, n stays 0 and no text is skipped.
        n = static_cast<size_t>(std::max<qreal>(0, (width_ - 2 * kFigurePadding - 1) / advances_.widest));
        while (n > 0 && !fits(n))
            --n;
        while (fits(n + 1))
            ++n;
    }
    shortBytes_ = n;
}

// A text of plain characters is measured by theirs, as a load must measure thousands; only
// the others are shaped.
void FigureColumnFit::Add(const QString& text)
{
    // Plain texts skip shaping; only figures can widen the width either way.
    if (const qreal plain = plainAdvance(QStringView(text)); plain >= 0)
        addPlain(plain, text);
    else
        addMeasured(text);
}

void FigureColumnFit::addWritten(std::string_view utf8)
{
    if (const qreal plain = plainAdvance(utf8); plain >= 0) {
        // Checks against the width before building a QString or testing IsFigureText. The width is
        // whole, so plain + padding ≤ width already means ceil(plain) + padding ≤ width.
        if (plain + 2 * kFigurePadding > width_)
            addPlain(plain, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    } else {
        addMeasured(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
}

void FigureColumnFit::addPlain(qreal advance, const QString& text)
{
    const int needed = static_cast<int>(std::ceil(advance)) + 2 * kFigurePadding;
    // Only figures widen the width; a wider heading is left to be cut at the cell's edge.
    if (needed > width_ && IsFigureText(text))
        setWidth(needed);
}

void FigureColumnFit::addMeasured(const QString& text)
{
    // The max keeps the width from ever shrinking.
    if (!text.isEmpty() && IsFigureText(text))
        setWidth(std::max(width_, FigureColumnWidth(grid_, text)));
}

void FigureColumnFit::Apply(TStringGrid& grid, int first, int last) const
{
    // The range is clipped to the grid's columns; a negative first starts at 0, and first past
    // last sets nothing.
    last = std::min(last, grid.ColCount() - 1);
    for (int col = std::max(first, 0); col <= last; ++col)
        grid.SetColWidths(col, width_);
}

void FitFigureColumns(TStringGrid& grid, int first, int last, int width)
{
    // Every row is fed in, fixed ones included.
    FigureColumnFit fit(grid, width);
    const int end = std::min(last, grid.ColCount() - 1);
    for (int col = std::max(first, 0); col <= end; ++col)
        for (int row = 0; row < grid.RowCount(); ++row)
            fit.Add(grid.Cells(col, row));
    fit.Apply(grid, first, last);
}

} // namespace vrn::platform
