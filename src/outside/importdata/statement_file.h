// ImportError and the parsers of the two portals' statement files into statement-table rows.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_tables.h"

// Reading the statement files of the two finance portals into rows of the statement
// tables. No Qt and no database here: bytes in, one row of values per report date out.
// Texts are UTF-8.
namespace vrn::importdata {

// A file that cannot be imported; what() is a Chinese text for the user.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Portal { NetEase, Sina };

// The file's text as UTF-8: a UTF-8 byte-order mark is dropped, text that is valid UTF-8
// stays as it is, anything else is read as GBK.
std::string DecodeStatementText(std::string_view bytes);

// A portal's label in the tables' spelling: blanks dropped, half-width brackets and colons
// made full-width. Unit suffixes stay.
std::string NormaliseLabel(std::string_view label);

// Splits a trailing unit off a normalised label: "（万元）" (also without its closing
// bracket, as some files have it) gives 4, the decimal places the values move; "（元）"
// and "（元/股）" give 0; no suffix gives 0.
struct LabelUnit {
    std::string label;
    int shift = 0;
};
LabelUnit SplitUnit(std::string_view normalisedLabel);

// Index into ValueColumns(kind) of the column a normalised label (without unit) stands
// for, or -1. An exact name wins; then a small table of other names the portals use for
// the same line item; then the name without its numbering or its "其中：", "加：", "减："
// lead, when that names exactly one column.
int ColumnOfLabel(vrn::statements::StatementKind kind, std::string_view label);

// "YYYYMMDD" from "YYYYMMDD" or "YYYY-MM-DD" ("/" also), checked as a calendar date.
std::optional<std::string> NormaliseDate(std::string_view text);

// A cell's number with its decimal point moved `shift` places right, done on the text so
// that 万元 become 元 without rounding: an integer when nothing is left after the point. A
// number written with an exponent takes the shift in its exponent and stays a double, the
// double nearest its exact value in 元.
// NULL for a missing value ("", "-", "--"). nullopt for anything that is not a number. A
// number too large for a double once in 元 gives an infinite value, for the caller to
// refuse; a negative zero gives 0.
std::optional<vrn::platform::SqlValue> ParseValue(std::string_view text, int shift);

struct StatementRow {
    std::string date; // YYYYMMDD
    std::vector<vrn::platform::SqlValue> values; // ValueColumns(kind) order; NULL where absent
};

struct ParsedStatement {
    std::vector<StatementRow> rows; // one per report date with at least one value, file order
    int recognisedLabels = 0;
    std::vector<std::string> unknownLabels; // labels with values that name no column
    // Labels with values whose column an earlier line of the file already filled: left out,
    // the first line's values stand.
    std::vector<std::string> repeatedLabels;
    // Report dates without a single value ("--" throughout), file order: left out, so that
    // a stored row of such a date stays.
    std::vector<std::string> emptyDates;
};

// NetEase CSV: "报告日期" row of dates, then "label(万元),v1,v2,...," rows; "--" missing.
ParsedStatement ParseNetEaseCsv(std::string_view bytes, vrn::statements::StatementKind kind);

// Sina "xls" (tab-separated text): "报表日期" row of YYYYMMDD dates ending in a 19700101
// placeholder, a "单位" row, section lines without tabs, then "label\tv1\tv2..." rows.
ParsedStatement ParseSinaXls(std::string_view bytes, vrn::statements::StatementKind kind);

ParsedStatement ParseStatementFile(
    Portal portal, std::string_view bytes, vrn::statements::StatementKind kind);

// The six-digit stock code in a file name such as 000002_lrb.csv or zcfzb002352.csv: the
// only run of exactly six digits in the base name; "" when there is none or more than one.
std::string StockCodeFromFileName(std::string_view fileName);

// The statement kind a portal's default file name stands for (zcfzb/lrb/xjllb,
// balance_sheet/income_statement/cash_flow), if it names exactly one.
std::optional<vrn::statements::StatementKind> KindFromFileName(std::string_view fileName);

} // namespace vrn::importdata
