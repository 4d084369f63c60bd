// What the main window's chart must show: one line per marked row of the grids shown, with
// the grid's own values, oldest date first.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/ui/chart.h"
#include "workbench/main_window/main_window.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::test {

struct ChartedLine {
    QString title;
    std::vector<QString> dates;
    std::vector<double> values;
    bool operator==(const ChartedLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ChartedLine& line)
{
    os << line.title.toStdString() << ":";
    for (size_t i = 0; i < line.values.size(); ++i)
        os << " " << line.dates[i].toStdString() << "=" << line.values[i];
    return os;
}

inline std::vector<ChartedLine> ChartLines(const vrn::platform::TChart& chart)
{
    std::vector<ChartedLine> out;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const vrn::platform::TChartSeries& series = *chart.Series(s);
        ChartedLine& line = out.emplace_back();
        line.title = series.Title();
        for (int i = 0; i < series.Count(); ++i) {
            line.dates.push_back(series.XLabel(i));
            line.values.push_back(series.YValue(i));
        }
    }
    return out;
}

// The lines the marked rows of the three grids ask for, read from the cells shown.
inline std::vector<ChartedLine> GridLines(const Tfrm_main& w)
{
    using namespace vrn::statements;
    std::vector<ChartedLine> out;
    for (const vrn::platform::TStringGrid* grid : {w.sg_balancesheet, w.sg_income, w.sg_cashflow})
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (grid->Cells(kMarkColumn, row).trimmed() != QStringLiteral("+"))
                continue;
            ChartedLine line;
            line.title = grid->Cells(kLabelColumn, row).trimmed();
            bool drawable = true;
            for (int col = grid->ColCount() - 1; col >= kFirstDateColumn; --col) {
                const QString text = grid->Cells(col, row).trimmed();
                bool number = true;
                const double value
                    = vrn::platform::IsEmptyValueText(text.toStdString()) ? 0.0 : text.toDouble(&number);
                drawable = drawable && number;
                line.dates.push_back(grid->Cells(col, 0).trimmed());
                line.values.push_back(value);
            }
            // A row with a cell that is no number has no line.
            if (drawable)
                out.push_back(std::move(line));
        }
    return out;
}

// The main window's grid of a statement.
inline vrn::platform::TStringGrid& Grid(const Tfrm_main& w, vrn::statements::StatementKind kind)
{
    switch (kind) {
    case vrn::statements::StatementKind::BalanceSheet:
        return *w.sg_balancesheet;
    case vrn::statements::StatementKind::Income:
        return *w.sg_income;
    case vrn::statements::StatementKind::Cashflow:
        break;
    }
    return *w.sg_cashflow;
}

// Marks (or unmarks) a row as a double-click on it does, through the grid's own handler.
inline void MarkRow(vrn::platform::TStringGrid& grid, int row)
{
    grid.SetRow(row);
    ASSERT_TRUE(grid.OnDblClick);
    grid.OnDblClick();
}

// The chart draws exactly the marked rows of what the grids show now.
inline void ExpectChartFollowsGrids(const Tfrm_main& w)
{
    EXPECT_EQ(ChartLines(*w.Chart1), GridLines(w));
}

} // namespace vrn::test
