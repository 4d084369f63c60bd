// Edit mode and saving of the main window's statement grids, and the writers a save runs.
#include <QPushButton>
#include <map>
#include <stdexcept>

#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/main_window_helpers.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_writer.h"

using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;
using namespace vrn::workbench::main_window;

namespace {

// inEditMode compares the button's caption with this text, so the caption is the only record of
// whether a grid is being edited.
const char* const kEditModeCaption = "返回浏览模式";
const char* const kIncompleteGridText
    = "表格中的报表没有完整载入，不能保存。请重新选择企业，载入报表后再修改。";
const char* const kDatelessColumnText
    = "表格中有一期报表没有财报日期，不能保存：保存会改变它在数据库中的日期。";
// %1 takes the number of columns that share a date and %2 that trimmed date.
const char* const kDoubledDateText = "表格中有%1期报表的财报日期都是%2，不能保存：保存只会留下其中一期。"
                                     "请用财报数据录入重新录入这一期，覆盖后数据库中只留下一期。";

QString saveQuestion(StatementKind kind)
{
    return Utf8ToQString("确定要用修改后%1数据覆盖原有数据？").arg(statementTitle(kind));
}

QString savedNotice(StatementKind kind)
{
    return Utf8ToQString("%1修改成功！").arg(statementTitle(kind));
}

// Two columns of one report date would each replace the row the other wrote, and only the
// last one's values would stay: the save is refused, naming the first such date.
void refuseDoubledDates(const std::vector<std::string>& storedDates)
{
    // Dates are counted after trimming, so "A", " A " and "B" give A a count of 2 and B a count of
    // 1.
    std::map<std::string, int> columns;
    for (const std::string& date : storedDates)
        ++columns[vrn::platform::Trim(date)];
    // The second pass walks the columns in order, so the error names the leftmost date that is
    // doubled, together with its count; with "A", " A ", "B" the error carries 2 and "A".
    for (const std::string& date : storedDates) {
        const std::string trimmed = vrn::platform::Trim(date);
        if (const int count = columns[trimmed]; count > 1)
            throw std::runtime_error(
                vrn::platform::Substitute(kDoubledDateText, {std::to_string(count), trimmed}));
    }
}

} // namespace

void Tfrm_main::btn_edit_balancesheetClick()
{
    editButtonClick(StatementKind::BalanceSheet);
}

void Tfrm_main::btn_edit_incomeClick()
{
    editButtonClick(StatementKind::Income);
}

void Tfrm_main::btn_edit_cashflowClick()
{
    editButtonClick(StatementKind::Cashflow);
}

void Tfrm_main::SaveBalanceSheetEdits()
{
    saveEdits(StatementKind::BalanceSheet);
}

void Tfrm_main::SaveIncomeEdits()
{
    saveEdits(StatementKind::Income);
}

void Tfrm_main::SaveCashflowEdits()
{
    saveEdits(StatementKind::Cashflow);
}

// The throw after the switch is reached only for a value outside the three enumerators.
TStringGrid& Tfrm_main::statementGrid(StatementKind kind) const
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return *sg_balancesheet;
    case StatementKind::Income:
        return *sg_income;
    case StatementKind::Cashflow:
        return *sg_cashflow;
    }
    throw std::invalid_argument("unknown statement kind");
}

QPushButton& Tfrm_main::editButton(StatementKind kind) const
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return *btn_edit_balancesheet;
    case StatementKind::Income:
        return *btn_edit_income;
    case StatementKind::Cashflow:
        return *btn_edit_cashflow;
    }
    // As in statementGrid, this throw is reached only for a value outside the three enumerators.
    throw std::invalid_argument("unknown statement kind");
}

bool Tfrm_main::inEditMode(StatementKind kind) const
{
    return editButton(kind).text() == Utf8ToQString(kEditModeCaption);
}

// True as soon as any kind in kAllKinds shows the edit caption on its button; leaveEditMode relies
// on this to decide whether the unit selector may be used again.
bool Tfrm_main::anyGridInEditMode() const
{
    for (StatementKind k : vrn::statements::kAllKinds)
        if (inEditMode(k))
            return true;
    return false;
}

void Tfrm_main::editButtonClick(StatementKind kind)
{
    // The button toggles. With its browse caption it enters edit mode; with any other caption it
    // starts the save for that statement.
    if (editButton(kind).text() == browseCaption(kind)) {
        enterEditMode(kind);
        return;
    }
    switch (kind) {
    case StatementKind::BalanceSheet:
        SaveBalanceSheetEdits();
        break;
    case StatementKind::Income:
        SaveIncomeEdits();
        break;
    case StatementKind::Cashflow:
        SaveCashflowEdits();
        break;
    }
}

void Tfrm_main::enterEditMode(StatementKind kind)
{
    // The grid must hold the stored values, never ten-thousands with two decimals.
    vrn_data_dw->SetItemIndex(0);
    vrn_data_dwChange();

    TStringGrid& grid = statementGrid(kind);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    grid.setFont(font);
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Text, QColor(0x00, 0x40, 0x80));
    grid.setPalette(palette);
    grid.SetFixedColor(vrn::platform::ColorToQColor(vrn::platform::clSilver));
    grid.SetDefaultDrawing(true);
    rz_edithint->show();
    // After this caption change, inEditMode reports this kind as being edited until leaveEditMode
    // restores the browse caption.
    editButton(kind).setText(Utf8ToQString(kEditModeCaption));
    grid.SetRowSelect(false);
    grid.SetAlwaysShowEditor(false);
    grid.SetColSizing(true);
    grid.SetEditing(true);
    // A save stores the cells as yuan, so the unit stays "元" while any grid is edited.
    vrn_data_dw->setEnabled(false);
}

void Tfrm_main::leaveEditMode(StatementKind kind)
{
    TStringGrid& grid = statementGrid(kind);
    grid.SetDefaultDrawing(false);
    rz_edithint->hide();
    editButton(kind).setText(browseCaption(kind));
    grid.SetEditing(false);
    grid.SetAlwaysShowEditor(false);
    grid.SetColSizing(true);
    grid.SetRowSelect(true);
    // The unit selector is enabled again only when no other grid is still edited; leaving the
    // income grid while the balance sheet is being edited keeps it disabled.
    vrn_data_dw->setEnabled(!anyGridInEditMode());
}

void Tfrm_main::saveEdits(StatementKind kind)
{
    TStringGrid& grid = statementGrid(kind);
    // A cell still open in the editor counts as typed.
    grid.HideEditor();
    // With no company selected the save does nothing, and the grid stays in edit mode.
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toStdString();
    if (vrn::platform::TrimView(code).empty())
        return;
    const int answer = vrn::platform::MessageBox(nullptr, saveQuestion(kind), Utf8ToQString("保存确认"),
        vrn::platform::MB_YESNOCANCEL | vrn::platform::MB_ICONQUESTION | vrn::platform::MB_SYSTEMMODAL);
    // No discards the typed values: edit mode ends and the grid is reloaded from the database with
    // the current type and unit.
    if (answer == vrn::platform::IDNO) {
        leaveEditMode(kind);
        const QString type = vrn_data_type->Text();
        const QString unit = vrn_data_dw->Text();
        switch (kind) {
        case StatementKind::BalanceSheet:
            LoadBalanceSheet(code, type, grid, unit);
            break;
        case StatementKind::Income:
            LoadIncome(code, type, grid, unit);
            break;
        case StatementKind::Cashflow:
            LoadCashflow(code, type, grid, unit);
            break;
        }
        return;
    }
    // Cancel, or any other answer, keeps the grid in edit mode with its typed values.
    if (answer != vrn::platform::IDYES)
        return;
    // gridSources_ is indexed by the kind's value. It records whether the last load into this grid
    // completed, along with the company and the stored date behind each date column.
    const GridSource& source = gridSources_[static_cast<size_t>(kind)];
    // A save needs one stored date per date column; if kFirstDateColumn were 2 and the grid had 6
    // columns, storedDates would have to hold 4.
    if (!source.complete
        || source.storedDates.size()
            != static_cast<size_t>(grid.ColCount() - vrn::statements::kFirstDateColumn))
        throw std::runtime_error(kIncompleteGridText);
    // A row stored without a date (NULL or blank) would come back under the date "": its key
    // is not the user's to change here.
    for (const std::string& date : source.storedDates)
        if (vrn::platform::TrimView(date).empty())
            throw std::runtime_error(kDatelessColumnText);
    // All checks throw before anything is written. leaveEditMode and the notice run only after
    // replaceStoredRows returns, so a failed write leaves the grid in edit mode.
    refuseDoubledDates(source.storedDates);
    replaceStoredRows(kind, source);
    leaveEditMode(kind);
    vrn::platform::MessageBox(nullptr, savedNotice(kind), Utf8ToQString(vrn::statements::kNoticeCaption),
        vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

// Every date column shown is replaced in one transaction; a failure at any step rolls all of
// it back.
void Tfrm_main::replaceStoredRows(StatementKind kind, const GridSource& source)
{
    TStringGrid& grid = statementGrid(kind);
    std::vector<vrn::statements::LoadedDate> dates;
    // Each date column pairs the date it was loaded under with the trimmed date now typed in its
    // row-0 header, so a column whose header was edited is stored under the new date.
    for (int c = vrn::statements::kFirstDateColumn; c < grid.ColCount(); ++c)
        dates.push_back({source.storedDates[static_cast<size_t>(c - vrn::statements::kFirstDateColumn)],
            vrn::platform::Trim(grid.Cells(c, 0).toStdString())});
    const std::string& code = source.code;
    const vrn::platform::TSQLiteScopedConnection db(Db, vrn::statements::DatabasePath(AppPath));
    // The store calls back once per date column, with that column's index in dates and the row
    // keys to write under. The callback writes the grid column through the kind's Insert...Column
    // writer.
    vrn::statements::StatementStore(*db).ReplaceLoadedRows(
        kind, code, source.name, dates, [&](std::size_t index, const vrn::statements::RowKeys& keys) {
            // Index 0 is the grid column kFirstDateColumn, because dates was filled starting
            // there.
            const int c = vrn::statements::kFirstDateColumn + static_cast<int>(index);
            switch (kind) {
            case StatementKind::BalanceSheet:
                InsertBalanceSheetColumn(grid, c, code, keys.name, keys.period, keys.group);
                break;
            case StatementKind::Income:
                InsertIncomeColumn(grid, c, code, keys.name, keys.period, keys.group);
                break;
            case StatementKind::Cashflow:
                InsertCashflowColumn(grid, c, code, keys.name, keys.period, keys.group);
                break;
            }
        });
}

// The writers take their database from Db here and not from the store, so a writer called while Db
// is null throws logic_error and does not use it.
vrn::platform::TSQLiteDatabase& Tfrm_main::requireDb()
{
    if (!Db)
        throw std::logic_error("No database connection is open");
    return *Db;
}

void Tfrm_main::InsertBalanceSheetColumn(TStringGrid& grid, int column, const std::string& code,
    const std::string& name, const std::string& period, const std::string& group)
{
    // Each writer forwards to InsertStatementColumn with its own statement kind, writing grid
    // column `column` for the given company, name, period and group.
    vrn::statements::InsertStatementColumn(
        StatementKind::BalanceSheet, requireDb(), grid, column, code, name, period, group);
}

void Tfrm_main::InsertIncomeColumn(TStringGrid& grid, int column, const std::string& code,
    const std::string& name, const std::string& period, const std::string& group)
{
    vrn::statements::InsertStatementColumn(
        StatementKind::Income, requireDb(), grid, column, code, name, period, group);
}

void Tfrm_main::InsertCashflowColumn(TStringGrid& grid, int column, const std::string& code,
    const std::string& name, const std::string& period, const std::string& group)
{
    vrn::statements::InsertStatementColumn(
        StatementKind::Cashflow, requireDb(), grid, column, code, name, period, group);
}
