#include "platform/ui/grid_look.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/graphics.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"

namespace vrn::platform {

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

constexpr QStringView kPlainChars = u"0123456789+-.,eE% ";

unsigned codeOf(QChar c)
{
    return c.unicode();
}

unsigned codeOf(char c)
{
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

FigureColumnFit::FigureColumnFit(const TStringGrid& grid, int width)
    : cell_(cellMetrics(grid))
    , own_(ownMetrics(grid))
    , width_(width)
{
    for (const QChar c : kPlainChars)
        charAdvance_[c.unicode()] = std::max(cell_.horizontalAdvance(c), own_.horizontalAdvance(c));
}

template <class Text> qreal FigureColumnFit::plainAdvance(const Text& text) const
{
    qreal advance = 1;
    for (const auto c : text) {
        const unsigned code = codeOf(c);
        if (code >= charAdvance_.size() || charAdvance_[code] <= 0)
            return -1;
        advance += charAdvance_[code];
    }
    return advance;
}

// A text of plain characters is measured by theirs, as a load must measure thousands; only
// the others are shaped.
void FigureColumnFit::Add(const QString& text)
{
    if (const qreal plain = plainAdvance(QStringView(text)); plain >= 0)
        addPlain(plain, text);
    else
        addMeasured(text);
}

void FigureColumnFit::Add(std::string_view utf8)
{
    if (const qreal plain = plainAdvance(utf8); plain >= 0) {
        if (plain + 2 * kFigurePadding > width_)
            addPlain(plain, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    } else {
        addMeasured(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
}

void FigureColumnFit::addPlain(qreal advance, const QString& text)
{
    const int needed = static_cast<int>(std::ceil(advance)) + 2 * kFigurePadding;
    if (needed > width_ && IsFigureText(text))
        width_ = needed;
}

void FigureColumnFit::addMeasured(const QString& text)
{
    if (!text.isEmpty() && IsFigureText(text))
        width_ = std::max(width_, neededWidth(cell_, own_, text));
}

void FigureColumnFit::Apply(TStringGrid& grid, int first, int last) const
{
    last = std::min(last, grid.ColCount() - 1);
    for (int col = std::max(first, 0); col <= last; ++col)
        grid.SetColWidths(col, width_);
}

void FitFigureColumns(TStringGrid& grid, int first, int last, int width)
{
    FigureColumnFit fit(grid, width);
    const int end = std::min(last, grid.ColCount() - 1);
    for (int col = std::max(first, 0); col <= end; ++col)
        for (int row = 0; row < grid.RowCount(); ++row)
            fit.Add(grid.Cells(col, row));
    fit.Apply(grid, first, last);
}

} // namespace vrn::platform
