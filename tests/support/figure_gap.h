// FigureGap, FiguresNotDrawnWhole and PassesAtScale: how grid cells' figures show, at any scale.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"
#include "support/screen_run.h"

namespace vrn::test {

// Device pixels from the last ink of `left` to the first ink of `right`, two neighbouring
// cells of one grid row given in the logical coordinates of `img` (a grab at its device pixel
// ratio), that show nothing but one of the two cells' backgrounds: the grid line between them
// does not count. A pixel column is ink where it is not of one colour over the cell's height;
// -1 when either cell shows none.
inline int FigureGap(const QImage& img, const QRect& left, const QRect& right)
{
    const qreal dpr = img.devicePixelRatio();
    const auto device = [dpr](int logical) { return static_cast<int>(std::lround(logical * dpr)); };
    // Inside the rows, away from the horizontal grid lines.
    const int top = device(left.top()) + 1;
    const int bottom = device(left.bottom() + 1) - 2;
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    };
    const QColor leftBack = img.pixelColor(device(left.left()) + 1, top);
    const QColor rightBack = img.pixelColor(device(right.right() + 1) - 2, top);
    const auto inked = [&](int x) {
        const QColor first = img.pixelColor(x, top);
        for (int y = top + 1; y <= bottom; ++y)
            if (!near(img.pixelColor(x, y), first))
                return true;
        return false;
    };
    int lastInk = -1;
    for (int x = device(left.left()); x < device(left.right() + 1); ++x)
        if (inked(x))
            lastInk = x;
    int firstInk = -1;
    for (int x = device(right.left()); x < device(right.right() + 1) && firstInk < 0; ++x)
        if (inked(x))
            firstInk = x;
    if (lastInk < 0 || firstInk < 0)
        return -1;
    int clear = 0;
    for (int x = lastInk + 1; x < firstInk; ++x) {
        const QColor c = img.pixelColor(x, top);
        clear += near(c, leftBack) || near(c, rightBack) ? 1 : 0;
    }
    return clear;
}

// The FigureGap between columns `left` and `right` on `row`.
struct SeenGap {
    int row;
    int left;
    int right;
    int gap;
};

// The FigureGap of every two neighbouring columns of `grid` (hidden ones left out) on each of
// `rows`, the grid scrolled so that the left cell of a pair shows whole and the right one at
// least in part (measured as far as it shows); a pair where either cell shows no ink is left
// out.
inline std::vector<SeenGap> NeighbourGaps(vrn::platform::TStringGrid& grid, const std::vector<int>& rows)
{
    std::vector<int> cols;
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) >= 0)
            cols.push_back(c);
    std::vector<SeenGap> out;
    QWidget* view = grid.viewport();
    const auto shows = [&](int a, int b, int row) {
        const QRect left = grid.CellRect(a, row);
        const QRect right = grid.CellRect(b, row);
        return !left.isEmpty() && !right.isEmpty() && left.right() < view->width()
            && right.left() < view->width() && right.bottom() < view->height();
    };
    for (size_t i = 1; i < cols.size(); ++i) {
        const int a = cols[i - 1];
        const int b = cols[i];
        grid.SetLeftCol(a < grid.FixedCols() ? b : a);
        QImage img = view->grab().toImage();
        for (const int row : rows) {
            if (!shows(a, b, row)) {
                grid.SetTopRow(row);
                img = view->grab().toImage();
            }
            if (!shows(a, b, row)) {
                ADD_FAILURE() << "row " << row << ", columns " << a << " and " << b << " are not in view";
                continue;
            }
            const QRect left = grid.CellRect(a, row);
            const QRect right = grid.CellRect(b, row).intersected(view->rect());
            if (const int gap = FigureGap(img, left, right); gap >= 0)
                out.push_back({row, a, b, gap});
        }
    }
    return out;
}

// The figures on `rows` (data rows only) of `grid` that the grid does not draw whole, each as
// "column,row 'text': why". Every data column (hidden ones left out) is scrolled into view in
// turn and its cells compared pixel by pixel with the figure drawn whole at the same place: as
// the owner drawing draws it (PaintGridCell, right-aligned, on the cell's own background), or
// with DefaultDrawing as the grid's own drawing does (left-aligned in the grid's font, its
// current cell or row left out). The column must also be as wide as the figure's advance and kFigurePadding
// either side.
inline std::vector<std::string> FiguresNotDrawnWhole(
    vrn::platform::TStringGrid& grid, const std::vector<int>& rows)
{
    std::vector<std::string> out;
    QWidget* view = grid.viewport();
    const bool own = grid.DefaultDrawing();
    const QFont font = own ? grid.font() : vrn::platform::GridCellFont();
    const QFontMetricsF metrics(font, view);
    const auto name = [&](int col, int row) {
        return std::to_string(col) + "," + std::to_string(row) + " '" + grid.Cells(col, row).toStdString()
            + "'";
    };
    std::vector<int> cols;
    for (int c = grid.FixedCols(); c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) >= 0)
            cols.push_back(c);
    for (const int col : cols)
        for (const int row : rows) {
            const QString& text = grid.Cells(col, row);
            if (row < grid.FixedRows() || !vrn::platform::IsFigureText(text))
                continue;
            const qreal wanted = metrics.horizontalAdvance(text) + 2 * vrn::platform::kFigurePadding;
            if (grid.ColWidths(col) < wanted)
                out.push_back(name(col, row) + ": column " + std::to_string(grid.ColWidths(col))
                    + " px, the figure needs " + std::to_string(wanted));
        }
    const auto wholeInView = [&](int col, int row) {
        const QRect r = grid.CellRect(col, row);
        return !r.isEmpty() && r.right() < view->width() && r.bottom() < view->height();
    };
    for (const int col : cols) {
        grid.SetLeftCol(col);
        QImage shot = view->grab().toImage();
        for (const int row : rows) {
            const QString& text = grid.Cells(col, row);
            // The grid's own drawing frames or highlights its current cell (row).
            const bool current = own && grid.Row() == row && (grid.RowSelect() || grid.Col() == col);
            if (row < grid.FixedRows() || !vrn::platform::IsFigureText(text) || current)
                continue;
            if (!wholeInView(col, row)) {
                grid.SetTopRow(row);
                shot = view->grab().toImage();
            }
            if (!wholeInView(col, row)) {
                out.push_back(name(col, row) + ": not in view");
                continue;
            }
            const QRect rect = grid.CellRect(col, row);
            const qreal dpr = shot.devicePixelRatio();
            const auto device = [dpr](int logical) { return static_cast<int>(std::lround(logical * dpr)); };
            // The figure whole: the same drawing into a cell reaching far to the left.
            QPixmap whole(shot.size());
            whole.setDevicePixelRatio(dpr);
            const QColor back = shot.pixelColor(device(rect.left()) + 1, device(rect.top()) + 1);
            whole.fill(back);
            {
                QPainter p(&whole);
                p.setClipRect(rect);
                if (own) {
                    p.setFont(font);
                    p.setPen(grid.palette().color(QPalette::Text));
                    const QRect inner = rect.adjusted(2, 0, -2, 0);
                    p.drawText(QRect(inner.left(), inner.top(), 4000, inner.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
                } else {
                    vrn::platform::PaintGridCell(p,
                        QRect(rect.right() - 4000, rect.top(), 4001, rect.height()), back, text,
                        Qt::AlignRight);
                }
            }
            const QImage expected = whole.toImage().convertToFormat(shot.format());
            int differing = 0;
            for (int y = device(rect.top()) + 1; y < device(rect.bottom() + 1) - 1; ++y)
                for (int x = device(rect.left()) + 1; x < device(rect.right() + 1) - 1; ++x) {
                    const QColor a = shot.pixelColor(x, y);
                    const QColor b = expected.pixelColor(x, y);
                    differing += std::abs(a.red() - b.red()) > 24 || std::abs(a.green() - b.green()) > 24
                        || std::abs(a.blue() - b.blue()) > 24;
                }
            if (differing > 0)
                out.push_back(name(col, row) + ": " + std::to_string(differing)
                    + " pixels differ from the figure drawn whole");
        }
    }
    return out;
}

// `count` figures as the grids show them, with or without a sign, whole yuan or, with
// `tenThousands`, ten-thousands with two decimals, whose width in `metrics` lies nearest to
// `width` from either side: those that only just fill a cell that wide, and those that only
// just do not.
inline std::vector<QString> FiguresAround(
    const QFontMetricsF& metrics, qreal width, int count, bool tenThousands)
{
    std::vector<std::pair<qreal, QString>> all;
    const QString digits[] = {QStringLiteral("12345678901234567"), QStringLiteral("99999999999999999"),
        QStringLiteral("11111111111111111"), QStringLiteral("70736276841851244")};
    for (const QString& d : digits)
        for (qsizetype n = 1; n <= d.size(); ++n) {
            const QString whole = d.left(n);
            const QString tail = tenThousands ? QStringLiteral(".55") : QString();
            const QString forms[]
                = {tenThousands ? whole + QStringLiteral(".00") : whole, u'-' + whole + tail};
            for (const QString& form : forms)
                all.emplace_back(std::abs(metrics.horizontalAdvance(form) - width), form);
        }
    std::sort(all.begin(), all.end());
    std::vector<QString> out;
    for (const auto& [distance, text] : all) {
        if (std::find(out.begin(), out.end(), text) == out.end())
            out.push_back(text);
        if (static_cast<int>(out.size()) == count)
            break;
    }
    return out;
}

// The yuan stored for a figure that ten-thousands show as `tenThousands` ("-123.55": -1235500).
inline std::int64_t YuanOfTenThousands(const QString& tenThousands)
{
    QString digits = tenThousands;
    digits.remove(u'.');
    return std::stoll(digits.toStdString() + "00");
}

// Runs the test `name` ("Suite.Test") of this program once more, in a process of its own with
// QT_SCALE_FACTOR `factor`, as a screen scaled that much shows it; its output when it fails.
inline ::testing::AssertionResult PassesAtScale(const char* name, const char* factor)
{
    return PassesOnScreen(name, factor);
}

} // namespace vrn::test
