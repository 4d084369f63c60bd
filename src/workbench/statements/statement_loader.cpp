#include "workbench/statements/statement_loader.h"

#include <QWidget>
#include <exception>
#include <optional>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/grid_look.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_store.h"

namespace vrn::statements {

using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;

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
    // The date columns are wider where the company's largest figure needs it, so that none
    // reads as "#"; measured as written. The columns after a failure are not sized.
    vrn::platform::FigureColumnFit fit(grid, tenThousands ? kTenThousandColumnWidth : kYuanColumnWidth);
    const auto write = [&](int col, int row, std::string_view text) {
        grid.SetCellText(col, row, text);
        if (failedColumn < 0 || col == failedColumn)
            fit.Add(text);
    };
    int col = kFirstDateColumn;
    for (const StatementColumn& column : columns) {
        write(col, 0, column.date);
        if (storedDates)
            storedDates->push_back(column.date);
        for (size_t i = 0; i < column.values.size(); ++i) {
            const std::string_view text = column.values[i];
            if (tenThousands && !failure && !vrn::platform::IsEmptyValueText(text)) {
                if (const std::optional<std::string> converted = TryTenThousandsText(text)) {
                    write(col, rows[i], *converted);
                    continue;
                }
                failure.emplace(vrn::platform::NotAFloatMessage(text));
                failedColumn = col;
            }
            write(col, rows[i], text);
        }
        ++col;
    }
    if (readFailure)
        std::rethrow_exception(readFailure);

    editButton.setEnabled(grid.ColCount() > kFirstDateColumn);

    fit.Apply(grid, kFirstDateColumn, failure ? failedColumn : grid.ColCount() - 1);
    if (failure)
        throw *failure;
}

} // namespace vrn::statements
