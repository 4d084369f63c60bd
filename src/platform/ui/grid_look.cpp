#include "platform/ui/grid_look.h"

#include <QFontMetricsF>
#include <algorithm>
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

// Figure widths in the two fonts a grid draws figures in, measured on its viewport, as the
// painter measures them there, so that the "#" test of CellTextToDraw finds them fitting.
class FigureWidths {
public:
    explicit FigureWidths(const TStringGrid& grid)
        : cell_(GridCellFont(), grid.viewport())
        , own_(grid.font(), grid.viewport())
    {
        for (const QChar c : kPlainChars)
            widestChar_ = std::max({widestChar_, cell_.horizontalAdvance(c), own_.horizontalAdvance(c)});
    }

    int Needed(const QString& text) const
    {
        const qreal advance = std::max(cell_.horizontalAdvance(text), own_.horizontalAdvance(text));
        return static_cast<int>(std::ceil(advance)) + 2 * kFigurePadding;
    }

    // Whether `text` surely fits `width` without measuring it: a load holds thousands of
    // figures, nearly all short enough to tell by their length. Only texts of the plain
    // characters are told so (other digits may be wider), with a pixel to spare for kerning.
    bool SurelyFits(const QString& text, int width) const
    {
        if (text.size() * widestChar_ + 2 * kFigurePadding + 1 > width)
            return false;
        return std::all_of(text.begin(), text.end(), [](QChar c) { return kPlainChars.contains(c); });
    }

private:
    static constexpr QStringView kPlainChars = u"0123456789+-.,eE% ";
    QFontMetricsF cell_;
    QFontMetricsF own_;
    qreal widestChar_ = 0;
};

} // namespace

int FigureColumnWidth(const TStringGrid& grid, const QString& text)
{
    return FigureWidths(grid).Needed(text);
}

void FitFigureColumns(TStringGrid& grid, int first, int last, int width)
{
    first = std::max(first, 0);
    last = std::min(last, grid.ColCount() - 1);
    if (first > last)
        return;
    const FigureWidths widths(grid);
    for (int col = first; col <= last; ++col)
        for (int row = 0; row < grid.RowCount(); ++row) {
            const QString& text = grid.Cells(col, row);
            if (!text.isEmpty() && !widths.SurelyFits(text, width) && IsFigureText(text))
                width = std::max(width, widths.Needed(text));
        }
    for (int col = first; col <= last; ++col)
        grid.SetColWidths(col, width);
}

} // namespace vrn::platform
