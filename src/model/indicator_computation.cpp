#include "model/indicator_computation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/text/text.h"

namespace vrn::model {

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TSQLiteTable;

namespace {

constexpr std::string_view kIncomeTable = "income";
constexpr std::string_view kCodeColumn = "股票代码";
constexpr std::string_view kNameColumn = "股票名称";
constexpr std::string_view kDateColumn = "日期";
constexpr std::string_view kTypeColumn = "会计期";

// value * 100 done on the shortest decimal digits: move the exponent, read it back.
double Times100(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec != std::errc())
        return value * 100;
    std::string text(buf, end);
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return value * 100;
    const int exponent = std::atoi(text.c_str() + e + 1) + 2;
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
    if (in.revenue == 0)
        return 0;
    const double expenseRate = (in.selling + in.administrative + in.research + in.financial) / in.revenue;
    const double marginRate = (in.revenue - in.cost) / in.revenue;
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
    if (!t.empty())
        t.remove_suffix(1);
    return ParseAmount(t);
}

TSQLiteTable QueryIndicatorRows(
    TSQLiteDatabase& db, const std::string& stockCode, const std::string& reportType)
{
    const std::string type = vrn::platform::Trim(reportType);
    std::string sql
        = "SELECT * FROM " + QuoteIdent(kIncomeTable) + " WHERE " + QuoteIdent(kCodeColumn) + " = ?1";
    std::vector<SqlValue> params{SqlValue(stockCode)};
    if (type != kAllReportTypes) {
        sql += " AND " + QuoteIdent(kTypeColumn) + " = ?2";
        params.emplace_back(type);
    }
    sql += " ORDER BY CAST(" + QuoteIdent(kDateColumn) + " AS INTEGER) DESC";
    return db.GetTable(sql, params);
}

IndicatorInputs InputsOfRow(const TSQLiteTable& table)
{
    IndicatorInputs in;
    in.revenue = ParseAmount(table.FieldByName("营业收入"));
    in.cost = ParseAmount(table.FieldByName("营业成本"));
    in.selling = ParseAmount(table.FieldByName("销售费用"));
    in.administrative = ParseAmount(table.FieldByName("管理费用"));
    in.research = ParseAmount(table.FieldByName("研发费用"));
    in.financial = ParseAmount(table.FieldByName("财务费用"));
    return in;
}

void ComputeIndicator(const std::string& databasePath, const std::string& stockCode,
    const std::string& reportType, const IndicatorSink& sink)
{
    // The file is opened for the query only; the table holds the whole result.
    TSQLiteTable table;
    {
        TSQLiteDatabase db(databasePath);
        table = QueryIndicatorRows(db, stockCode, reportType);
    }
    if (!table.Eof() && sink.company)
        sink.company(std::string(table.FieldByName(kNameColumn)));
    for (; !table.Eof(); table.Next()) {
        const IndicatorPoint point{std::string(table.FieldByName(kDateColumn)),
            FormatIndicatorValue(IndicatorValue(InputsOfRow(table)))};
        if (sink.point)
            sink.point(point);
    }
}

IndicatorSeries ComputeIndicator(
    const std::string& databasePath, const std::string& stockCode, const std::string& reportType)
{
    IndicatorSeries series;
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
