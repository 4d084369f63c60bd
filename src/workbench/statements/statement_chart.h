// RebuildChart, ClearMarks and ToggleChartPanel: the chart of the statement grids' marked rows.
#pragma once

class QAbstractButton;
class QWidget;

namespace vrn::platform {
class TChart;
class TStringGrid;
} // namespace vrn::platform

namespace vrn::statements {

// Redraws the chart from the marks: one line per row marked "+", the balance sheet's
// first, then the income statement's, then the cash flow's, each in row order; the points
// run from the last date column (the oldest report date) to column 2. An empty cell, "-"
// and "null" chart as 0. A cell that is no number ends the rebuild with EConvertError;
// the lines finished before it stay on the chart.
void RebuildChart(vrn::platform::TChart& chart, vrn::platform::TStringGrid& balance,
    vrn::platform::TStringGrid& income, vrn::platform::TStringGrid& cashflow);

// The same after a failed load, when a grid may hold cells left unconverted: a marked row
// with a cell that is no number is left out, every other marked row is charted, and
// nothing is thrown for it.
void RebuildChartSkippingBadRows(vrn::platform::TChart& chart, vrn::platform::TStringGrid& balance,
    vrn::platform::TStringGrid& income, vrn::platform::TStringGrid& cashflow);

// The clear button: empties the chart, then every mark below the header row of the three
// grids (the cash-flow headings' "*" too), then repaints the grids.
void ClearMarks(vrn::platform::TChart& chart, vrn::platform::TStringGrid& balance,
    vrn::platform::TStringGrid& income, vrn::platform::TStringGrid& cashflow);

// The hide/show button, whose caption holds the state: "隐藏图形" while the chart is shown.
// Hiding puts "显示图形" on it and hides the chart's panel, then the splitter; showing
// does the reverse. The splitter may be null where the layout has none of its own.
void ToggleChartPanel(QAbstractButton& button, QWidget& panel, QWidget* splitter);

inline constexpr const char* kHideChartCaption = "隐藏图形";
inline constexpr const char* kShowChartCaption = "显示图形";

} // namespace vrn::statements
