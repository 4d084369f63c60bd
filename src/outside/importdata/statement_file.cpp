#include "outside/importdata/statement_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_set>

#include "platform/text/text.h"

namespace vrn::importdata {

using vrn::platform::SqlValue;
using vrn::platform::Substitute;
using vrn::statements::StatementKind;
using vrn::statements::ValueColumns;

namespace {

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)
            || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

bool EndsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool StartsWith(std::string_view s, std::string_view head)
{
    return s.substr(0, head.size()) == head;
}

// Leads that number or qualify a line item without changing what it is.
constexpr std::string_view kLeads[] = {
    "一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、", "九、", "十、", "其中：", "加：", "减："};

std::string_view WithoutLeads(std::string_view label)
{
    bool stripped = true;
    while (stripped) {
        stripped = false;
        for (const std::string_view lead : kLeads) {
            if (StartsWith(label, lead) && label.size() > lead.size()) {
                label.remove_prefix(lead.size());
                stripped = true;
            }
        }
    }
    return label;
}

struct Alias {
    std::string_view from;
    std::string_view to;
};

// Names the portals use for a line item that the tables name otherwise. Only items that are
// the same line under two names; an exact column name is never redirected.
constexpr Alias kBalanceSheetAliases[] = {
    {"预收账款", "预收款项"},
    {"资产总计", "资产合计"},
};
constexpr Alias kIncomeAliases[] = {
    {"税金及附加", "营业税金及附加"},
    {"提取保险合同准备金净额", "提取保险责任准备金净额"},
};
constexpr Alias kCashflowAliases[] = {
    {"收到再保险业务现金净额", "收到再保业务现金净额"},
    {"收到其他与经营活动有关的现金", "收到的其他与经营活动有关的现金"},
    {"支付其他与经营活动有关的现金", "支付的其他与经营活动有关的现金"},
    {"收到其他与投资活动有关的现金", "收到的其他与投资活动有关的现金"},
    {"支付其他与投资活动有关的现金", "支付的其他与投资活动有关的现金"},
    {"收到的其他与筹资活动有关的现金", "收到其他与筹资活动有关的现金"},
    {"支付的其他与筹资活动有关的现金", "支付其他与筹资活动有关的现金"},
    {"收回投资收到的现金", "收回投资所收到的现金"},
    {"取得投资收益收到的现金", "取得投资收益所收到的现金"},
    {"处置固定资产、无形资产和其他长期资产收回的现金净额",
        "处置固定资产、无形资产和其他长期资产所收回的现金净额"},
    {"购建固定资产、无形资产和其他长期资产支付的现金", "购建固定资产、无形资产和其他长期资产所支付的现金"},
    {"投资支付的现金", "投资所支付的现金"},
    {"分配股利、利润或偿付利息支付的现金", "分配股利、利润或偿付利息所支付的现金"},
};

std::span<const Alias> AliasesOf(StatementKind kind)
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return kBalanceSheetAliases;
    case StatementKind::Income:
        return kIncomeAliases;
    case StatementKind::Cashflow:
        return kCashflowAliases;
    }
    return {};
}

int IndexOfColumn(StatementKind kind, std::string_view name)
{
    const auto columns = ValueColumns(kind);
    const auto it = std::find(columns.begin(), columns.end(), name);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// Lines end with LF, CRLF or a lone CR (files saved by old Mac editors).
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

// Comma-separated fields; a field in double quotes may hold commas and doubled quotes.
std::vector<std::string> SplitCsv(std::string_view line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && vrn::platform::TrimView(field).empty()) {
            field.clear();
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return fields;
}

std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

// Drops trailing fields that hold nothing but blanks (the portals end rows with separators).
void DropEmptyTail(std::vector<std::string>& fields)
{
    while (!fields.empty() && vrn::platform::TrimView(fields.back()).empty())
        fields.pop_back();
}

constexpr std::string_view kPlaceholderDate = "19700101";

// Four reports a year for two and a half centuries; a header wider than that is no statement
// file, and it would cost a row of values per column.
constexpr std::size_t kMaxDateColumns = 1000;

bool IsMissing(std::string_view text)
{
    text = vrn::platform::TrimView(text);
    return text.empty() || text == "-" || text == "--";
}

// A decimal number in the portals' spelling, however large: sign, digits with at most one
// point, an exponent.
bool IsNumberText(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size();
}

// A number too large for a double: infinite with its sign, for the caller to refuse.
SqlValue OutOfRange(std::string_view text)
{
    const double inf = std::numeric_limits<double>::infinity();
    return SqlValue{!text.empty() && text.front() == '-' ? -inf : inf};
}

// The value as it is stored: -0.0 is stored as 0, which every view shows without a sign.
SqlValue Stored(const vrn::platform::Decimal& d)
{
    if (const auto* n = std::get_if<std::int64_t>(&d))
        return SqlValue{*n};
    const double v = std::get<double>(d);
    return SqlValue{v == 0.0 ? 0.0 : v};
}

// The common part of both formats once the lines are split into fields.
class StatementBuilder {
public:
    StatementBuilder(StatementKind kind, std::string_view portalName)
        : kind_(kind)
        , portal_(portalName)
    {
    }

    bool HasHeader() const { return !dateOfField_.empty(); }

    // Field 0 is the label; the others are the report dates.
    void SetHeader(const std::vector<std::string>& fields, int lineNo)
    {
        if (fields.size() - 1 > kMaxDateColumns)
            throw ImportError(Substitute("第%1行有%2个报告日期，超过了%3个，不是财务报表文件。",
                {std::to_string(lineNo), std::to_string(fields.size() - 1),
                    std::to_string(kMaxDateColumns)}));
        dateOfField_.assign(fields.size(), std::string());
        std::unordered_set<std::string> seen;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string_view text = vrn::platform::TrimView(fields[i]);
            if (text.empty())
                continue;
            const auto date = NormaliseDate(text);
            if (!date)
                throw ImportError(
                    Substitute("第%1行的报告日期“%2”无法识别。", {std::to_string(lineNo), text}));
            if (*date == kPlaceholderDate)
                continue;
            if (!seen.insert(*date).second)
                throw ImportError(Substitute("报告日期“%1”在文件中出现了两次。", {text}));
            dateOfField_[i] = *date;
            lastDateField_ = i;
        }
        if (lastDateField_ == 0)
            throw ImportError("文件中没有任何报告日期。");
        columnFilled_.assign(ValueColumns(kind_).size(), false);
        values_.assign(dateOfField_.size(), std::vector<SqlValue>(ValueColumns(kind_).size()));
    }

    // Per date column: decimal places to move (the Sina unit row).
    void SetFieldShifts(std::vector<int> shifts) { fieldShift_ = std::move(shifts); }

    // `valueFields` counts the line's value fields as written, blank ones too, but not the
    // blank field after a closing separator where the header has one too. A line with fewer
    // of them than there are date columns may have lost a value anywhere, so its values
    // cannot be matched to dates.
    void AddRow(const std::vector<std::string>& fields, std::size_t valueFields, int lineNo)
    {
        if (valueFields < lastDateField_)
            throw ImportError(Substitute("第%1行只有%2个数值，比报告日期少，数值与日期对不上。",
                {std::to_string(lineNo), std::to_string(valueFields)}));
        const LabelUnit unit = SplitUnit(NormaliseLabel(fields[0]));
        if (unit.label.empty())
            return;
        const int column = ColumnOfLabel(kind_, unit.label);
        if (column < 0 || columnFilled_[column]) {
            if (HoldsAValue(fields))
                (column < 0 ? result_.unknownLabels : result_.repeatedLabels).push_back(unit.label);
            return;
        }
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string_view text = vrn::platform::TrimView(fields[i]);
            if (i >= dateOfField_.size()) {
                if (!text.empty())
                    throw ImportError(Substitute("第%1行的数值比报告日期多。", {std::to_string(lineNo)}));
                continue;
            }
            if (dateOfField_[i].empty())
                continue;
            const int shift = unit.shift + (i < fieldShift_.size() ? fieldShift_[i] : 0);
            auto value = ParseValue(text, shift);
            if (!value)
                throw ImportError(
                    Substitute("第%1行“%2”的数值“%3”不是数字。", {std::to_string(lineNo), unit.label, text}));
            if (const double* d = std::get_if<double>(&*value); d && !std::isfinite(*d))
                throw ImportError(
                    Substitute("第%1行“%2”在报告日期%3的数值“%4”太大，换算成元后超出了可以保存的范围。",
                        {std::to_string(lineNo), unit.label, dateOfField_[i], text}));
            values_[i][column] = std::move(*value);
        }
        columnFilled_[column] = true;
        ++result_.recognisedLabels;
    }

    ParsedStatement Finish()
    {
        if (!HasHeader())
            throw ImportError(Substitute("文件中没有报告日期一行，不是%1的财务报表文件。", {portal_}));
        if (result_.recognisedLabels == 0)
            throw ImportError(
                Substitute("文件中没有一个%1的报表项目，请检查所选的文件。", {StatementTitle(kind_)}));
        for (std::size_t i = 0; i < dateOfField_.size(); ++i) {
            if (dateOfField_[i].empty())
                continue;
            const auto& row = values_[i];
            const bool any = std::any_of(row.begin(), row.end(),
                [](const SqlValue& v) { return !std::holds_alternative<std::monostate>(v); });
            if (!any) {
                result_.emptyDates.push_back(dateOfField_[i]);
                continue;
            }
            result_.rows.push_back(StatementRow{dateOfField_[i], row});
        }
        return std::move(result_);
    }

private:
    // Whether any report date of the line has a value, so that it is worth a word.
    bool HoldsAValue(const std::vector<std::string>& fields) const
    {
        for (std::size_t i = 1; i < fields.size() && i < dateOfField_.size(); ++i) {
            if (!dateOfField_[i].empty() && !IsMissing(fields[i]))
                return true;
        }
        return false;
    }

    StatementKind kind_;
    std::string portal_;
    std::size_t lastDateField_ = 0; // field of the last report date; 0 before the header
    std::vector<std::string> dateOfField_; // "" for the label field, empty and placeholder columns
    std::vector<int> fieldShift_;
    std::vector<bool> columnFilled_;
    std::vector<std::vector<SqlValue>> values_; // by field, then value column
    ParsedStatement result_;
};

bool IsDateLabel(std::string_view label)
{
    return label == "报告日期" || label == "报表日期";
}

// The line loop both portals share: `split` gives a line's fields (none for a line to pass
// over); lines before the date header are skipped; after it, `special` may take a line
// (returning true), and every other line is a row.
template <typename Split, typename Special>
ParsedStatement ParseStatementLines(
    std::string_view bytes, StatementKind kind, std::string_view portalName, Split split, Special special)
{
    const std::string text = DecodeStatementText(bytes);
    StatementBuilder builder(kind, portalName);
    // Both portals close every line with a separator, the header too, and the blank field
    // after it is no value. A header without one says that this file does not close its
    // lines: there a row's blank last field is a value left empty, so that header and rows
    // are counted alike.
    bool headerClosed = false;
    int headerLine = 0;
    int lineNo = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNo;
        std::vector<std::string> fields = split(line);
        const std::size_t written = fields.size();
        const bool closed = written > 1 && vrn::platform::TrimView(fields.back()).empty();
        DropEmptyTail(fields);
        if (fields.empty())
            continue;
        const std::size_t valueFields = written - 1 - (closed && headerClosed ? 1 : 0);
        const std::string label = NormaliseLabel(fields[0]);
        if (!builder.HasHeader()) {
            if (IsDateLabel(label)) {
                builder.SetHeader(fields, lineNo);
                headerClosed = closed;
                headerLine = lineNo;
            }
            continue;
        }
        // Two files put together: the rows below would be read under the first file's dates.
        if (IsDateLabel(label))
            throw ImportError(Substitute("第%1行又是一行“%2”，第%3行已有一行：文件中有两个表头，"
                                         "可能是两份文件拼在了一起，数值与日期对不上。请分开导入。",
                {std::to_string(lineNo), label, std::to_string(headerLine)}));
        if (special(label, fields, lineNo, builder))
            continue;
        builder.AddRow(fields, valueFields, lineNo);
    }
    return builder.Finish();
}

} // namespace

std::string DecodeStatementText(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (StartsWith(bytes, kBom))
        return std::string(bytes.substr(kBom.size()));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return vrn::platform::GbkToUtf8(bytes);
}

std::string NormaliseLabel(std::string_view label)
{
    std::string s(vrn::platform::TrimView(label));
    ReplaceAll(s, "\xE3\x80\x80", ""); // U+3000 ideographic space
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }),
        s.end());
    ReplaceAll(s, "(", "（");
    ReplaceAll(s, ")", "）");
    ReplaceAll(s, ":", "：");
    return s;
}

LabelUnit SplitUnit(std::string_view label)
{
    struct Suffix {
        std::string_view text;
        int shift;
    };
    constexpr Suffix kSuffixes[] = {{"（万元）", 4}, {"（万元", 4}, {"（元/股）", 0}, {"（元/股", 0},
        {"（元／股）", 0}, {"（元）", 0}, {"（元", 0}};
    for (const Suffix& s : kSuffixes) {
        if (EndsWith(label, s.text) && label.size() > s.text.size())
            return {std::string(label.substr(0, label.size() - s.text.size())), s.shift};
    }
    return {std::string(label), 0};
}

int ColumnOfLabel(StatementKind kind, std::string_view label)
{
    if (label.empty())
        return -1;
    if (const int exact = IndexOfColumn(kind, label); exact >= 0)
        return exact;
    for (const Alias& alias : AliasesOf(kind)) {
        if (alias.from == label)
            return IndexOfColumn(kind, alias.to);
    }
    const std::string_view core = WithoutLeads(label);
    const auto columns = ValueColumns(kind);
    int found = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (WithoutLeads(columns[i]) != core)
            continue;
        if (found >= 0)
            return -1; // two columns share the bare name: which one is meant is unknown
        found = static_cast<int>(i);
    }
    return found;
}

std::optional<std::string> NormaliseDate(std::string_view text)
{
    std::string digits;
    if (text.size() == 8) {
        digits = std::string(text);
    } else if (text.size() == 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
        digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2))
            + std::string(text.substr(8, 2));
    } else {
        return std::nullopt;
    }
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int year = vrn::platform::StrToInt(std::string_view(digits).substr(0, 4));
    const int month = vrn::platform::StrToInt(std::string_view(digits).substr(4, 2));
    const int day = vrn::platform::StrToInt(std::string_view(digits).substr(6, 2));
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    return digits;
}

std::optional<SqlValue> ParseValue(std::string_view text, int shift)
{
    text = vrn::platform::TrimView(text);
    if (IsMissing(text))
        return SqlValue{};
    const auto parsed = vrn::platform::ParseDecimal(text);
    if (!parsed)
        return IsNumberText(text) ? std::optional<SqlValue>(OutOfRange(text)) : std::nullopt;
    if (shift == 0)
        return Stored(*parsed);
    if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        // The point moves in the exponent, so that the one rounding is the final one:
        // 8.143654e2 万元 reads as 8.143654e6, exactly 8143654 元.
        std::int64_t exponent = 0;
        for (const char c : text.substr(e + 1)) {
            // Anything this large is out of range (or zero) either way.
            if (c >= '0' && c <= '9' && exponent < 1'000'000'000)
                exponent = exponent * 10 + (c - '0');
        }
        if (text[e + 1] == '-')
            exponent = -exponent;
        const std::string moved = std::string(text.substr(0, e)) + "e" + std::to_string(exponent + shift);
        const auto result = vrn::platform::ParseDecimal(moved);
        if (!result)
            return OutOfRange(text);
        return Stored(*result);
    }
    // Move the point on the digits themselves, so that 1.23 万元 is exactly 12300 元.
    const std::string_view asWritten = text;
    std::string sign;
    if (text.front() == '-' || text.front() == '+') {
        if (text.front() == '-')
            sign = "-";
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    fraction.resize(std::max<std::size_t>(fraction.size(), static_cast<std::size_t>(shift)), '0');
    whole += fraction.substr(0, shift);
    fraction.erase(0, shift);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const std::size_t nonZero = whole.find_first_not_of('0');
    whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
    const std::string moved = sign + whole + (fraction.empty() ? "" : "." + fraction);
    const auto result = vrn::platform::ParseDecimal(moved);
    if (!result)
        return OutOfRange(asWritten); // it read as a number before the point moved
    return Stored(*result);
}

ParsedStatement ParseNetEaseCsv(std::string_view bytes, StatementKind kind)
{
    return ParseStatementLines(bytes, kind, "网易", SplitCsv,
        [](const std::string&, std::vector<std::string>&, int, StatementBuilder&) { return false; });
}

ParsedStatement ParseSinaXls(std::string_view bytes, StatementKind kind)
{
    const auto split = [](std::string_view line) {
        // A line without a tab is a section title such as 流动资产.
        return line.find('\t') == std::string_view::npos ? std::vector<std::string>() : SplitTabs(line);
    };
    const auto units = [](const std::string& label, std::vector<std::string>& fields, int lineNo,
                           StatementBuilder& builder) {
        if (label != "单位")
            return false;
        std::vector<int> shifts(fields.size(), 0);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string_view unit = vrn::platform::TrimView(fields[i]);
            if (unit == "万元")
                shifts[i] = 4;
            else if (!unit.empty() && unit != "元")
                throw ImportError(Substitute("第%1行的单位“%2”无法识别。", {std::to_string(lineNo), unit}));
        }
        builder.SetFieldShifts(std::move(shifts));
        return true;
    };
    return ParseStatementLines(bytes, kind, "新浪", split, units);
}

ParsedStatement ParseStatementFile(Portal portal, std::string_view bytes, StatementKind kind)
{
    return portal == Portal::NetEase ? ParseNetEaseCsv(bytes, kind) : ParseSinaXls(bytes, kind);
}

std::string StockCodeFromFileName(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos)
        base = base.substr(0, dot);
    std::string found;
    int runs = 0;
    for (std::size_t i = 0; i < base.size();) {
        if (!std::isdigit(static_cast<unsigned char>(base[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < base.size() && std::isdigit(static_cast<unsigned char>(base[j])))
            ++j;
        if (j - i == 6) {
            found = std::string(base.substr(i, 6));
            ++runs;
        }
        i = j;
    }
    return runs == 1 ? found : std::string();
}

std::optional<StatementKind> KindFromFileName(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string base(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    std::transform(base.begin(), base.end(), base.begin(),
        [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    struct Marker {
        std::string_view text;
        StatementKind kind;
    };
    constexpr Marker kMarkers[] = {{"zcfzb", StatementKind::BalanceSheet},
        {"balance_sheet", StatementKind::BalanceSheet}, {"xjllb", StatementKind::Cashflow},
        {"cash_flow", StatementKind::Cashflow}, {"cashflow", StatementKind::Cashflow},
        {"lrb", StatementKind::Income}, {"income_statement", StatementKind::Income}};
    std::optional<StatementKind> kind;
    for (const Marker& m : kMarkers) {
        if (base.find(m.text) == std::string::npos)
            continue;
        if (kind && *kind != m.kind)
            return std::nullopt;
        kind = m.kind;
    }
    return kind;
}

} // namespace vrn::importdata
