// LoadStatement: filling a statement grid with one company's stored statements in the unit shown.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_tables.h"
#include "workbench/statements/ten_thousands.h"

class QWidget;

namespace vrn::platform {
class TStringGrid;
}

namespace vrn::statements {

inline constexpr const char* kUnitYuan = "元";
inline constexpr const char* kUnitTenThousand = "万元";
inline constexpr int kYuanColumnWidth = 110;
inline constexpr int kTenThousandColumnWidth = 80;

// Fills a statement grid with the stored statements of one company: one column per report
// date, newest first, of the report type ("全部" takes every row), in the unit shown, all of
// one width: kYuanColumnWidth or kTenThousandColumnWidth, or what the widest figure needs
// (FitFigureColumns). An empty stock code only cuts the grid back to its labels. Failures are thrown; what
// was written into the grid before one stays. storedDates, when given, receives each date column's stored
// 日期 exactly as read (the header cell shows the same text).
void LoadStatement(StatementKind kind, const std::string& appPath, const std::string& code,
    const QString& reportType, vrn::platform::TStringGrid& grid, const QString& unit, QWidget& editButton,
    std::vector<std::string>* storedDates = nullptr);

} // namespace vrn::statements
