#include "workbench/main_window/Uvrn_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <charconv>

#include "platform/ui/application.h"
#include "workbench/settings/Uvrn_pub.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"

using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;

Tfrm_main* frm_main = nullptr;

namespace {

// A decimal option text as an item index; anything else selects no item.
int optionIndex(const std::string& text)
{
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

QWidget* gridPage(TStringGrid* grid, QPushButton* button)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid, 1);
    auto* strip = new QWidget;
    strip->setFixedHeight(39);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(5, 6, 5, 6);
    button->setFixedSize(100, 27);
    stripLayout->addWidget(button);
    stripLayout->addStretch(1);
    layout->addWidget(strip);
    return page;
}

} // namespace

Tfrm_main::Tfrm_main(QWidget* parent)
    : QWidget(parent)
{
    frm_main = this;
    buildControls();
    vrn::platform::Guarded([this] { FormCreate(); });
}

Tfrm_main::~Tfrm_main()
{
    if (frm_main == this)
        frm_main = nullptr;
}

void Tfrm_main::buildControls()
{
    setWindowTitle(QStringLiteral("Vorlen"));
    resize(973, 544);

    sg_stock = new TStringGrid(this);
    sg_stock->setObjectName(QStringLiteral("sg_stock"));
    vrn_data_type = new vrn::platform::TRzComboBox(this);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->SetItems({QStringLiteral("全部"), QStringLiteral("一季报"), QStringLiteral("半年报"),
        QStringLiteral("三季报"), QStringLiteral("年报")});
    vrn_data_dw = new vrn::platform::TRzComboBox(this);
    vrn_data_dw->setObjectName(QStringLiteral("vrn_data_dw"));
    vrn_data_dw->SetItems({QStringLiteral("元"), QStringLiteral("万元")});

    sg_balancesheet = new TStringGrid;
    sg_balancesheet->setObjectName(QStringLiteral("sg_balancesheet"));
    sg_income = new TStringGrid;
    sg_income->setObjectName(QStringLiteral("sg_income"));
    sg_cashflow = new TStringGrid;
    sg_cashflow->setObjectName(QStringLiteral("sg_cashflow"));
    btn_edit_balancesheet = new QPushButton(QStringLiteral("修改资产负债表"));
    btn_edit_balancesheet->setObjectName(QStringLiteral("btn_edit_balancesheet"));
    btn_edit_income = new QPushButton(QStringLiteral("修改利润表"));
    btn_edit_income->setObjectName(QStringLiteral("btn_edit_income"));
    btn_edit_cashflow = new QPushButton(QStringLiteral("修改现金流量表"));
    btn_edit_cashflow->setObjectName(QStringLiteral("btn_edit_cashflow"));

    auto* filters = new QWidget;
    filters->setFixedHeight(33);
    auto* filterLayout = new QHBoxLayout(filters);
    filterLayout->setContentsMargins(8, 4, 8, 4);
    filterLayout->addWidget(new QLabel(QStringLiteral("财报类型：")));
    vrn_data_type->setFixedSize(83, 25);
    filterLayout->addWidget(vrn_data_type);
    filterLayout->addWidget(new QLabel(QStringLiteral("货币单位：")));
    vrn_data_dw->setFixedSize(59, 25);
    filterLayout->addWidget(vrn_data_dw);
    filterLayout->addStretch(1);

    auto* pages = new QTabWidget;
    pages->setTabPosition(QTabWidget::South);
    pages->addTab(gridPage(sg_balancesheet, btn_edit_balancesheet), QStringLiteral("资产负债表"));
    pages->addTab(gridPage(sg_income, btn_edit_income), QStringLiteral("利润表"));
    pages->addTab(gridPage(sg_cashflow, btn_edit_cashflow), QStringLiteral("现金流量表"));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(filters);
    right->addWidget(pages, 1);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    sg_stock->setFixedWidth(127);
    top->addWidget(sg_stock);
    top->addLayout(right, 1);
}

void Tfrm_main::FormCreate()
{
    InitMainWindow();
}

void Tfrm_main::InitMainWindow()
{
    AppPath = GetAppPath();
    ReadInterfaceSettings();
    ReadOptions();
    vrn_data_type->SetItemIndex(optionIndex(OptionDataType));
    vrn_data_dw->SetItemIndex(optionIndex(OptionDataDw));
    LayoutBalanceSheetGrid(*sg_balancesheet);
    LayoutIncomeGrid(*sg_income);
    LayoutCashflowGrid(*sg_cashflow);
}

void Tfrm_main::LayoutBalanceSheetGrid(TStringGrid& grid)
{
    vrn::statements::LayoutStatementGrid(StatementKind::BalanceSheet, grid);
}

void Tfrm_main::LayoutIncomeGrid(TStringGrid& grid)
{
    vrn::statements::LayoutStatementGrid(StatementKind::Income, grid);
}

void Tfrm_main::LayoutCashflowGrid(TStringGrid& grid)
{
    vrn::statements::LayoutStatementGrid(StatementKind::Cashflow, grid);
}

void Tfrm_main::CheckDatabaseFile()
{
    vrn::statements::CheckDatabaseFile(AppPath);
}

void Tfrm_main::LoadCompanyStatements()
{
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toUtf8().toStdString();
    LoadBalanceSheet(code, vrn_data_type->Text(), *sg_balancesheet, vrn_data_dw->Text());
    LoadIncome(code, vrn_data_type->Text(), *sg_income, vrn_data_dw->Text());
    LoadCashflow(code, vrn_data_type->Text(), *sg_cashflow, vrn_data_dw->Text());
}

void Tfrm_main::LoadBalanceSheet(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    vrn::statements::LoadStatement(
        StatementKind::BalanceSheet, AppPath, code, reportType, grid, unit, *btn_edit_balancesheet);
}

void Tfrm_main::LoadIncome(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    vrn::statements::LoadStatement(
        StatementKind::Income, AppPath, code, reportType, grid, unit, *btn_edit_income);
}

void Tfrm_main::LoadCashflow(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    vrn::statements::LoadStatement(
        StatementKind::Cashflow, AppPath, code, reportType, grid, unit, *btn_edit_cashflow);
}
