/*
 * Draws the chart from the statement grids' marked rows, clears those marks, and shows or hides
 * the chart panel. Both rebuilds empty the chart, then pass the balance, income and cash-flow
 * grids in that order to chartGrid. chartGrid builds one series per marked row and hands it to the
 * chart only after every cell of that row has converted. The two rebuilds differ only in what a
 * cell that is no number does: it ends the rebuild, or it drops just its own row.
 */
#include "workbench/statements/statement_chart.h"

#include <QAbstractButton>
#include <QWidget>
#include <memory>

#include "platform/text/errors.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/chart.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::statements {

using vrn::platform::TChart;
using vrn::platform::TStringGrid;

namespace {

// Trimmed as the run-time library trims: blanks and control characters only.
std::string trimmedCell(const TStringGrid& grid, int col, int row)
{
    return vrn::platform::Trim(grid.Cells(col, row).toStdString());
}

void chartGrid(TChart& chart, const TStringGrid& grid, bool skipBadRows)
{
    for (int row = 1; row < grid.RowCount(); ++row) {
        // Row 0 holds the report dates, so data starts at row 1. The mark is compared after
        // trimming, so a padded " + " still charts.
        if (trimmedCell(grid, kMarkColumn, row) != kChartMark)
            continue;
        // Filled before it joins the chart, so a failing cell leaves no half-drawn line.
        auto series = std::make_unique<vrn::platform::TLineSeries>();
        series->SetTitle(QString::fromStdString(trimmedCell(grid, kLabelColumn, row)));
        try {
            // Runs from the last column down to the first date column. With ColCount 5, the points
            // come from columns 4, 3 and 2 in that order, each labelled with its header-row date.
            for (int col = grid.ColCount() - 1; col >= kFirstDateColumn; --col) {
                const std::string text = trimmedCell(grid, col, row);
                const double value
                    = vrn::platform::IsEmptyValueText(text) ? 0.0 : vrn::platform::StrToFloat(text);
                series->Add(value, QString::fromStdString(trimmedCell(grid, col, 0)));
            }
        } catch (const vrn::platform::EConvertError&) {
            // When the exception is rethrown, the unfinished series is freed with its unique_ptr,
            // and the lines already added stay on the chart.
            if (!skipBadRows)
                throw;
            continue;
        }
        // The chart takes ownership here; a row whose cells fail never gets this far.
        chart.AddSeries(std::move(series));
    }
}

void clearGridMarks(TStringGrid& grid)
{
    // Row 0 keeps its "*". Every other mark is emptied, a heading's "*" included, so after this
    // those headings can be toggled like any line item.
    for (int row = 1; row < grid.RowCount(); ++row)
        grid.SetCells(kMarkColumn, row, QString());
    // Repaints the grids so the marked-row colour goes away at once.
    grid.Invalidate();
}

} // namespace

void RebuildChart(TChart& chart, TStringGrid& balance, TStringGrid& income, TStringGrid& cashflow)
{
    // Emptying first keeps a rebuild from doubling lines that are already drawn.
    chart.RemoveAllSeries();
    for (TStringGrid* grid : {&balance, &income, &cashflow})
        chartGrid(chart, *grid, false);
}

void RebuildChartSkippingBadRows(
    TChart& chart, TStringGrid& balance, TStringGrid& income, TStringGrid& cashflow)
{
    // Same order as RebuildChart; only a failing row is dropped.
    chart.RemoveAllSeries();
    for (TStringGrid* grid : {&balance, &income, &cashflow})
        chartGrid(chart, *grid, true);
}

void ClearMarks(TChart& chart, TStringGrid& balance, TStringGrid& income, TStringGrid& cashflow)
{
    chart.RemoveAllSeries();
    for (TStringGrid* grid : {&balance, &income, &cashflow})
        clearGridMarks(*grid);
}

void ToggleChartPanel(QAbstractButton& button, QWidget& panel, QWidget* splitter)
{
    // The caption is the only state. Any caption other than the hide caption counts as hidden, so
    // the click shows the panel.
    if (button.text() == vrn::platform::Utf8ToQString(kHideChartCaption)) {
        button.setText(vrn::platform::Utf8ToQString(kShowChartCaption));
        panel.hide();
        if (splitter)
            splitter->hide();
    } else {
        button.setText(vrn::platform::Utf8ToQString(kHideChartCaption));
        if (splitter)
            splitter->show();
        panel.show();
    }
}

} // namespace vrn::statements
