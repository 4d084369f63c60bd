#include "workbench/statements/statement_loader.h"

#include <QWidget>
#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_store.h"

namespace vrn::statements {

using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;

namespace {

// Below 10^15 the quotient's shortest decimal form is exactly i / 10000, so rounding it at
// two decimals is rounding i at hundreds: integer arithmetic gives the same text as the
// general path, many times faster.
constexpr std::int64_t kExactWhole = 1'000'000'000'000'000;

// Writes the ten-thousands text of a whole number of yuan, |i| < kExactWhole, and returns its
// length; 20 characters are enough.
std::size_t wholeTenThousands(std::int64_t i, char* out)
{
    const bool negative = i < 0;
    const std::int64_t hundredths = ((negative ? -i : i) + 50) / 100;
    char* p = out;
    if (negative && hundredths != 0)
        *p++ = '-';
    p = std::to_chars(p, p + 17, hundredths / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + hundredths % 100 / 10);
    *p++ = static_cast<char>('0' + hundredths % 10);
    return static_cast<std::size_t>(p - out);
}

// A whole number of yuan as integers are stored: a sign and up to 15 digits, nothing else;
// the common case, read without the general number grammar.
std::optional<std::int64_t> plainWhole(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

void LoadStatement(StatementKind kind, const std::string& appPath, const std::string& code,
    const QString& reportType, TStringGrid& grid, const QString& unit, QWidget& editButton,
    std::vector<std::string>* storedDates)
{
    if (storedDates)
        storedDates->clear();
    GridUpdateScope scope(grid);
    grid.SetColCount(kFirstDateColumn);
    if (code.empty())
        return;
    CheckDatabaseFile(appPath);

    std::vector<StatementColumn> columns;
    std::exception_ptr readFailure;
    {
        TSQLiteDatabase db(DatabasePath(appPath));
        const std::string type = vrn::platform::Trim(reportType.toUtf8().toStdString());
        try {
            StatementStore(db).ReadStatement(kind, code, type, columns);
        } catch (...) {
            // What was read before the failure is shown, as far as it goes.
            if (columns.empty())
                throw;
            readFailure = std::current_exception();
        }
    }

    // In ten-thousands the values are converted while they are written, in the order the
    // conversion would visit them afterwards (column by column, top down). After a cell that
    // is no number the rest is written as read, so that a failure leaves the grid exactly as
    // converting the filled grid would: the cells before it converted, the rest in yuan.
    const bool tenThousands = unit != vrn::platform::Utf8ToQString(kUnitYuan);
    std::optional<vrn::platform::EConvertError> failure;
    int failedColumn = -1;
    const std::span<const int> rows = LineItemRows(kind);
    grid.SetColCount(kFirstDateColumn + static_cast<int>(columns.size()));
    int col = kFirstDateColumn;
    for (const StatementColumn& column : columns) {
        grid.SetCellText(col, 0, column.date);
        if (storedDates)
            storedDates->push_back(column.date);
        for (size_t i = 0; i < column.values.size(); ++i) {
            const std::string_view text = column.values[i];
            if (tenThousands && !failure && !vrn::platform::IsEmptyValueText(text)) {
                if (const std::optional<std::string> converted = TryTenThousandsText(text)) {
                    grid.SetCellText(col, rows[i], *converted);
                    continue;
                }
                failure.emplace(vrn::platform::NotAFloatMessage(text));
                failedColumn = col;
            }
            grid.SetCellText(col, rows[i], text);
        }
        ++col;
    }
    if (readFailure)
        std::rethrow_exception(readFailure);

    editButton.setEnabled(grid.ColCount() > kFirstDateColumn);

    const int lastWidthColumn = failure ? failedColumn : grid.ColCount() - 1;
    for (int c = kFirstDateColumn; c <= lastWidthColumn; ++c)
        grid.SetColWidths(c, tenThousands ? kTenThousandColumnWidth : kYuanColumnWidth);
    if (failure)
        throw *failure;
}

std::string TenThousandsText(const vrn::platform::Decimal& value);

std::optional<std::string> TryTenThousandsText(std::string_view text)
{
    const std::string_view trimmed = vrn::platform::TrimView(text);
    if (const std::optional<std::int64_t> whole = plainWhole(trimmed)) {
        char out[24];
        return std::string(out, wholeTenThousands(*whole, out));
    }
    const std::optional<vrn::platform::Decimal> value = vrn::platform::ParseDecimal(trimmed);
    if (!value)
        return std::nullopt;
    return TenThousandsText(*value);
}

std::string TenThousandsText(std::string_view text)
{
    if (std::optional<std::string> converted = TryTenThousandsText(text))
        return std::move(*converted);
    throw vrn::platform::EConvertError(vrn::platform::NotAFloatMessage(text));
}

std::string TenThousandsText(const vrn::platform::Decimal& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (*i > -kExactWhole && *i < kExactWhole) {
            char out[24];
            return std::string(out, wholeTenThousands(*i, out));
        }
        return vrn::platform::FormatFixed2(static_cast<double>(*i) / 10000.0);
    }
    return vrn::platform::FormatFixed2(std::get<double>(value) / 10000.0);
}

} // namespace vrn::statements
