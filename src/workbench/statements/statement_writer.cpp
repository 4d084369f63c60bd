#include "workbench/statements/statement_writer.h"

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "platform/text/text.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::statements {

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;

namespace {

struct Statements {
    std::string insert; // every key and value column, in table order
    std::string deleteRow;
    std::string deleteLoaded; // ?1 code, ?2 stored date as read, ?3 report date
};

const Statements& statementsFor(StatementKind kind)
{
    static const std::array<Statements, 3> all = [] {
        std::array<Statements, 3> s;
        for (StatementKind k : kAllKinds) {
            std::string columns;
            std::string marks;
            int n = 0;
            const auto add = [&](std::string_view column) {
                if (n > 0) {
                    columns += ", ";
                    marks += ", ";
                }
                columns += QuoteIdent(column);
                marks += '?';
                marks += std::to_string(++n);
            };
            for (std::string_view key : KeyColumns())
                add(key);
            for (std::string_view value : ValueColumns(k))
                add(value);
            const std::string table = QuoteIdent(TableName(k));
            s[static_cast<size_t>(k)].insert
                = "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
            s[static_cast<size_t>(k)].deleteRow = "DELETE FROM " + table + " WHERE "
                + QuoteIdent(KeyColumns()[kKeyCode]) + " = ?1 AND " + QuoteIdent(KeyColumns()[kKeyDate])
                + " = ?2";
            s[static_cast<size_t>(k)].deleteLoaded
                = "DELETE FROM " + table + " WHERE " + LoadedRowsCondition();
        }
        return s;
    }();
    return all[static_cast<size_t>(kind)];
}

// A cell can hold a whole pasted page; the message shows enough of it to find it.
QString shortened(const QString& text)
{
    constexpr qsizetype kMax = 40;
    return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("…");
}

} // namespace

void InsertStatementColumn(StatementKind kind, TSQLiteDatabase& db, const TStringGrid& grid, int column,
    const std::string& code, const std::string& name, const std::string& period, const std::string& group)
{
    if (column < kFirstDateColumn || column >= grid.ColCount())
        throw std::out_of_range("Grid index out of range");
    if (grid.RowCount() < GridRowCount(kind))
        throw std::invalid_argument(
            "The grid is not laid out as a " + std::string(TableName(kind)) + " statement");

    const std::string date = vrn::platform::Trim(grid.Cells(column, 0).toUtf8().toStdString());
    const std::span<const std::string_view> valueColumns = ValueColumns(kind);
    std::vector<SqlValue> params(KeyColumns().size() + valueColumns.size());
    params[kKeyCode] = code;
    params[kKeyName] = name;
    params[kKeyDate] = date;
    params[kKeyPeriod] = period;
    params[kKeyGroup] = group;

    // Row order, so that the first bad cell the user sees from the top is the one named.
    for (const int row : LineItemRows(kind)) {
        const QByteArray utf8 = grid.Cells(column, row).toUtf8();
        const std::string_view text
            = vrn::platform::TrimView(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        SqlValue& value = params[KeyColumns().size() + static_cast<size_t>(ValueColumnOfRow(kind, row))];
        if (vrn::platform::IsEmptyValueText(text))
            continue; // NULL
        const std::optional<vrn::platform::Decimal> number = vrn::platform::ParseDecimal(text);
        if (!number) {
            const QString message
                = QStringLiteral("“%1”（%2）的数值“%3”不是有效的数字")
                      .arg(QString::fromUtf8(RowLabel(kind, row).data(),
                               static_cast<qsizetype>(RowLabel(kind, row).size())),
                          QString::fromUtf8(date.c_str()),
                          shortened(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
            throw vrn::platform::EConvertError(message.toUtf8().toStdString());
        }
        if (const auto* i = std::get_if<std::int64_t>(&*number))
            value = *i;
        else
            value = std::get<double>(*number);
    }
    db.ExecSQL(statementsFor(kind).insert, params);
}

void DeleteStatementRow(
    StatementKind kind, TSQLiteDatabase& db, const std::string& code, const std::string& date)
{
    db.ExecSQL(statementsFor(kind).deleteRow, {SqlValue(code), SqlValue(date)});
}

std::string LoadedRowsCondition()
{
    const std::string code = QuoteIdent(KeyColumns()[kKeyCode]);
    const std::string date = QuoteIdent(KeyColumns()[kKeyDate]);
    // CAST gives the text that the loader reads, so the loaded row is found however it is stored.
    return code + " = ?1 AND (CAST(" + date + " AS TEXT) = ?2 OR (" + date + " IS NULL AND ?2 = '') OR "
        + date + " = ?3)";
}

void DeleteLoadedStatementRows(StatementKind kind, TSQLiteDatabase& db, const std::string& code,
    const std::string& storedDate, const std::string& date)
{
    db.ExecSQL(statementsFor(kind).deleteLoaded, {SqlValue(code), SqlValue(storedDate), SqlValue(date)});
}

std::string ReportTypeOfDate(const std::string& date)
{
    // Positions count bytes of the 8-bit text, as the length check does; a double-byte
    // character that the pair cuts is kept whole rather than stored broken.
    std::string pair;
    std::size_t offset = 0;
    for (const char32_t c : QString::fromStdString(date).toUcs4()) {
        const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
        const std::size_t bytes = vrn::platform::Utf8ToGbk(utf8).size();
        if (offset < 6 && offset + bytes > 4)
            pair += utf8;
        offset += bytes;
        if (offset >= 6)
            break;
    }
    if (pair == "03")
        return "一季报";
    if (pair == "06")
        return "半年报";
    if (pair == "09")
        return "三季报";
    if (pair == "12")
        return "年报";
    return pair;
}

} // namespace vrn::statements
