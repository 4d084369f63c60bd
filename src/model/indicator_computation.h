// The plug-in's indicator without a window: period-expense rate over gross-margin rate per date.
#pragma once

#include <QColor>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The indicator of the plug-in, computed without any window: the period-expense rate divided by
// the gross-margin rate, per report date, from the company's rows of `income`.
namespace vrn::model {

inline constexpr std::string_view kIndicatorName = "期间费用率与毛利率比值";
inline constexpr std::string_view kIndicatorDescription
    = "期间费用率与毛利率比值，用于分析成本控制能力，参考值为：>40%成本控制一般，>60%控制较差。";

// The report-type choice that takes every row of the company.
inline constexpr std::string_view kAllReportTypes = "全部";

// Text shown for a date whose value cannot be computed (revenue equal to cost).
inline constexpr std::string_view kNoValueText = "-";

struct IndicatorInputs {
    double revenue = 0; // 营业收入
    double cost = 0; // 营业成本
    double selling = 0; // 销售费用
    double administrative = 0; // 管理费用
    double research = 0; // 研发费用
    double financial = 0; // 财务费用
};

// Empty (after trimming), "-" and any text that is not a decimal number read as 0.
double ParseAmount(std::string_view text);

// ((S + A + D + F) / R) / ((R - C) / R); 0 when R is 0. A gross-margin rate of 0 gives a
// non-finite value, which FormatIndicatorValue shows as kNoValueText.
double IndicatorValue(const IndicatorInputs& in);

// The value times 100 with two decimals and "%" ("25.00%"). The scaling is done on the
// value's shortest decimal form, so 0.02675 shows "2.68%" as written, not as the binary
// product would round.
std::string FormatIndicatorValue(double value);

// Height of a bar from the value cell's text: the text without its last character (the "%"),
// trimmed; empty, "-" or unreadable gives 0.
double BarValueOfCell(std::string_view cellText);

struct IndicatorPoint {
    std::string date;
    std::string text; // as the value grid shows it
    bool operator==(const IndicatorPoint&) const = default;
};

struct IndicatorSeries {
    std::string companyName; // 股票名称 of the first row; empty without rows
    std::vector<IndicatorPoint> points; // newest first
};

// What a computation hands over as it goes: the company once rows were found (before the
// first point), then each date's point, newest first.
struct IndicatorSink {
    std::function<void(const std::string& companyName)> company;
    std::function<void(const IndicatorPoint& point)> point;
};

// Opens the database file (UTF-8 path, no existence test: the database layer fails on a
// missing file), reads the rows and computes every date; closes the file before returning.
// A failure part-way throws after the calls for the dates computed before it.
void ComputeIndicator(const std::string& databasePath, const std::string& stockCode,
    const std::string& reportType, const IndicatorSink& sink);

// The same, collected.
IndicatorSeries ComputeIndicator(
    const std::string& databasePath, const std::string& stockCode, const std::string& reportType);

// Selection colour of the indicator list for a skin number; other numbers take skin "1"'s.
QColor ModelSelectionColor(std::string_view skinNo);

} // namespace vrn::model
