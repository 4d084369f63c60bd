/*
 * Reads one company's income-statement rows and turns each row's six amounts into the
 * period-expense rate divided by the gross-margin rate, formatted as a percentage text.
 * ComputeIndicator reads all rows first. It then reports the company name once and one point per
 * row through the sink, and only after that rethrows any read failure, so callers receive partial
 * results before the exception. The collecting overload fills an IndicatorSeries from the same
 * callbacks.
 */
#include "model/indicator_computation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "platform/db/sqlite_database.h"
#include "platform/text/text.h"
#include "workbench/statements/statement_store.h"

namespace vrn::model {

using vrn::platform::TSQLiteDatabase;
using vrn::statements::DatedValues;
using vrn::statements::StatementKind;
using vrn::statements::StatementStore;

namespace {

// The six inputs, in IndicatorInputs order.
constexpr std::string_view kInputColumns[]
    = {"营业收入", "营业成本", "销售费用", "管理费用", "研发费用", "财务费用"};

// Expects at least six values in kInputColumns order; ComputeIndicator stops at shorter rows
// before calling this.
IndicatorInputs InputsOf(const std::vector<std::string>& values)
{
    IndicatorInputs in;
    in.revenue = ParseAmount(values[0]);
    in.cost = ParseAmount(values[1]);
    in.selling = ParseAmount(values[2]);
    in.administrative = ParseAmount(values[3]);
    in.research = ParseAmount(values[4]);
    in.financial = ParseAmount(values[5]);
    return in;
}

// value * 100 done on the shortest decimal digits: move the exponent, read it back.
double Times100(double value)
{
    // For 0.02675 the shortest scientific text is 2.675e-02. Adding 2 to the exponent gives
    // 2.675e0, which is read back as 2.675, so the digits that were written are the ones that get
    // scaled.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    // Any failed conversion falls back to the plain binary product.
    if (ec != std::errc())
        return value * 100;
    std::string text(buf, end);
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return value * 100;
    // to_chars writes the exponent as a sign and digits ("e+05", "e-07").
    const int exponent = vrn::platform::StrToInt(std::string_view(text).substr(e + 1)) + 2;
    text = text.substr(0, e) + "e" + std::to_string(exponent);
    double scaled = 0;
    auto [p, ec2] = std::from_chars(text.data(), text.data() + text.size(), scaled);
    (void)p;
    return ec2 == std::errc() ? scaled : value * 100;
}

} // namespace

double ParseAmount(std::string_view text)
{
    const std::string_view t = vrn::platform::TrimView(text);
    if (t.empty() || t == "-")
        return 0;
    return vrn::platform::ParseDouble(t).value_or(0);
}

double IndicatorValue(const IndicatorInputs& in)
{
    // Zero revenue gives 0 instead of a division by zero.
    if (in.revenue == 0)
        return 0;
    const double expenseRate = (in.selling + in.administrative + in.research + in.financial) / in.revenue;
    const double marginRate = (in.revenue - in.cost) / in.revenue;
    // Example: R 100, C 60 and expenses totalling 10 give 0.1 / 0.4 = 0.25, which is shown as
    // 25.00%. When R equals C the divisor is 0 and the result is infinite or NaN.
    return expenseRate / marginRate;
}

std::string FormatIndicatorValue(double value)
{
    if (!std::isfinite(value))
        return std::string(kNoValueText);
    return vrn::platform::FormatFixed2(Times100(value)) + "%";
}

double BarValueOfCell(std::string_view cellText)
{
    std::string_view t = vrn::platform::TrimView(cellText);
    // Drops the last character after trimming. For a "-" cell this leaves empty text, which reads
    // as 0.
    if (!t.empty())
        t.remove_suffix(1);
    return ParseAmount(t);
}

void ComputeIndicator(const std::string& databasePath, const std::string& stockCode,
    const std::string& reportType, const IndicatorSink& sink)
{
    // The file is opened for the read only. A failing read keeps the rows read before it, so
    // the company and the dates computed before the failure are still handed over.
    std::vector<DatedValues> rows;
    std::exception_ptr failure;
    {
        // The database object lives only in this block, so it is gone before any sink callback
        // runs and before the rethrow.
        TSQLiteDatabase db(databasePath);
        try {
            StatementStore(db).ReadLineItems(
                StatementKind::Income, stockCode, vrn::platform::Trim(reportType), kInputColumns, rows);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!rows.empty() && sink.company)
        sink.company(rows.front().name);
    for (const DatedValues& row : rows) {
        if (row.values.size() < std::size(kInputColumns))
            break; // the row the read failed in
        const IndicatorPoint point{row.date, FormatIndicatorValue(IndicatorValue(InputsOf(row.values)))};
        if (sink.point)
            sink.point(point);
    }
    if (failure)
        std::rethrow_exception(failure);
}

IndicatorSeries ComputeIndicator(
    const std::string& databasePath, const std::string& stockCode, const std::string& reportType)
{
    IndicatorSeries series;
    // The lambdas capture series by reference, which holds because the sink is used only during
    // this call.
    ComputeIndicator(databasePath, stockCode, reportType,
        {.company = [&](const std::string& name) { series.companyName = name; },
            .point = [&](const IndicatorPoint& point) { series.points.push_back(point); }});
    return series;
}

QColor ModelSelectionColor(std::string_view skinNo)
{
    if (skinNo == "2")
        return QColor(0x64, 0x97, 0xCF);
    if (skinNo == "3")
        return QColor(0xC0, 0xDC, 0xC0); // clMoneyGreen
    return QColor(0x87, 0xC9, 0xF4);
}

} // namespace vrn::model
