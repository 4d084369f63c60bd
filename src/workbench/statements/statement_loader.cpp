#include "workbench/statements/statement_loader.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/text.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_grid.h"

namespace vrn::statements {

using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TSQLiteTable;
using vrn::platform::TStringGrid;

namespace {

struct Queries {
    std::string all; // every report type
    std::string ofType; // one report type
};

const Queries& queriesFor(StatementKind kind)
{
    static const std::array<Queries, 3> queries = [] {
        std::array<Queries, 3> q;
        for (StatementKind k : kAllKinds) {
            const std::string base = "SELECT * FROM " + vrn::platform::QuoteIdent(TableName(k)) + " WHERE "
                + vrn::platform::QuoteIdent(KeyColumns()[kKeyCode]) + " = ?1";
            const std::string order
                = " ORDER BY CAST(" + vrn::platform::QuoteIdent(KeyColumns()[kKeyDate]) + " AS INTEGER) DESC";
            q[static_cast<size_t>(k)].all = base + order;
            q[static_cast<size_t>(k)].ofType
                = base + " AND " + vrn::platform::QuoteIdent(KeyColumns()[kKeyPeriod]) + " = ?2" + order;
        }
        return q;
    }();
    return queries[static_cast<size_t>(kind)];
}

QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void LoadStatement(StatementKind kind, const std::string& appPath, const std::string& code,
    const QString& reportType, TStringGrid& grid, const QString& unit, QWidget& editButton)
{
    GridUpdateScope scope(grid);
    grid.SetColCount(kFirstDateColumn);
    if (code.empty())
        return;
    CheckDatabaseFile(appPath);

    {
        TSQLiteDatabase db(DatabasePath(appPath));
        const std::string type = vrn::platform::Trim(reportType.toUtf8().toStdString());
        const Queries& q = queriesFor(kind);
        TSQLiteTable table = type == kAllReportTypes
            ? db.GetTable(q.all, {SqlValue(code)})
            : db.GetTable(q.ofType, {SqlValue(code), SqlValue(type)});

        const std::span<const int> rows = LineItemRows(kind);
        // Each row's column is looked up by its label once, at the first result row, in row
        // order, so that a missing column fails where the first row reaches it.
        std::vector<int> fields(rows.size(), -1);
        const int dateField = table.Count() > 0 ? table.FieldIndex(KeyColumns()[kKeyDate]) : -1;
        int col = kFirstDateColumn;
        while (!table.Eof()) {
            grid.SetColCount(col + 1);
            grid.SetCells(col, 0, toQString(table.FieldAsString(dateField)));
            for (size_t i = 0; i < rows.size(); ++i) {
                if (fields[i] < 0)
                    fields[i] = table.FieldIndex(grid.Cells(kLabelColumn, rows[i]).toUtf8().toStdString());
                grid.SetCells(col, rows[i], toQString(table.FieldAsString(fields[i])));
            }
            table.Next();
            ++col;
        }
    }

    editButton.setEnabled(grid.ColCount() > kFirstDateColumn);

    if (unit == QString::fromUtf8(kUnitYuan)) {
        for (int c = kFirstDateColumn; c < grid.ColCount(); ++c)
            grid.SetColWidths(c, kYuanColumnWidth);
        return;
    }
    ConvertToTenThousands(grid);
}

std::string TenThousandsText(std::string_view text)
{
    const std::optional<vrn::platform::Decimal> value
        = vrn::platform::ParseDecimal(vrn::platform::TrimView(text));
    if (!value)
        vrn::platform::StrToFloat(text); // throws the run-time library's conversion error
    if (const auto* i = std::get_if<std::int64_t>(&*value)) {
        // Below 10^15 the quotient's shortest decimal form is exactly i / 10000, so rounding
        // it at two decimals is rounding i at hundreds: integer arithmetic gives the same text
        // as the general path, many times faster.
        constexpr std::int64_t kExact = 1'000'000'000'000'000;
        if (*i > -kExact && *i < kExact) {
            const bool negative = *i < 0;
            const std::int64_t hundredths = ((negative ? -*i : *i) + 50) / 100;
            std::string out = (negative && hundredths != 0) ? "-" : "";
            out += std::to_string(hundredths / 100);
            out += '.';
            out += static_cast<char>('0' + hundredths % 100 / 10);
            out += static_cast<char>('0' + hundredths % 10);
            return out;
        }
        return vrn::platform::FormatFixed2(static_cast<double>(*i) / 10000.0);
    }
    return vrn::platform::FormatFixed2(std::get<double>(*value) / 10000.0);
}

void ConvertToTenThousands(TStringGrid& grid)
{
    GridUpdateScope scope(grid);
    char ascii[64];
    for (int c = kFirstDateColumn; c < grid.ColCount(); ++c) {
        grid.SetColWidths(c, kTenThousandColumnWidth);
        for (int r = 1; r < grid.RowCount(); ++r) {
            const QString& cell = grid.Cells(c, r);
            if (cell.isEmpty())
                continue;
            // Numbers are short ASCII texts: read them without a conversion allocation.
            std::string_view text;
            QByteArray utf8;
            bool isAscii = cell.size() <= qsizetype(sizeof ascii);
            for (qsizetype k = 0; isAscii && k < cell.size(); ++k) {
                const char16_t ch = cell[k].unicode();
                isAscii = ch < 0x80;
                ascii[k] = static_cast<char>(ch);
            }
            if (isAscii) {
                text = std::string_view(ascii, static_cast<size_t>(cell.size()));
            } else {
                utf8 = cell.toUtf8();
                text = std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()));
            }
            if (vrn::platform::IsEmptyValueText(text))
                continue;
            const std::string converted = TenThousandsText(text);
            grid.SetCells(
                c, r, QString::fromLatin1(converted.data(), static_cast<qsizetype>(converted.size())));
        }
    }
}

} // namespace vrn::statements
