#pragma once

#include <QWidget>
#include <string>

#include "platform/ui/combo_box.h"
#include "platform/ui/string_grid.h"

class QPushButton;

// The workbench's main window: the company list, the filters and the three statement grids.
class Tfrm_main : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    // Creation steps; the constructor runs FormCreate inside the exception guard.
    void FormCreate();
    void InitMainWindow();

    void LayoutBalanceSheetGrid(vrn::platform::TStringGrid& grid);
    void LayoutIncomeGrid(vrn::platform::TStringGrid& grid);
    void LayoutCashflowGrid(vrn::platform::TStringGrid& grid);

    void CheckDatabaseFile();

    void LoadCompanyStatements();
    void LoadBalanceSheet(const std::string& code, const QString& reportType,
        vrn::platform::TStringGrid& grid, const QString& unit);
    void LoadIncome(const std::string& code, const QString& reportType, vrn::platform::TStringGrid& grid,
        const QString& unit);
    void LoadCashflow(const std::string& code, const QString& reportType, vrn::platform::TStringGrid& grid,
        const QString& unit);

    // Controls.
    vrn::platform::TStringGrid* sg_stock = nullptr;
    vrn::platform::TRzComboBox* vrn_data_type = nullptr;
    vrn::platform::TRzComboBox* vrn_data_dw = nullptr;
    vrn::platform::TStringGrid* sg_balancesheet = nullptr;
    vrn::platform::TStringGrid* sg_income = nullptr;
    vrn::platform::TStringGrid* sg_cashflow = nullptr;
    QPushButton* btn_edit_balancesheet = nullptr;
    QPushButton* btn_edit_income = nullptr;
    QPushButton* btn_edit_cashflow = nullptr;

private:
    void buildControls();
};

// The one main window of the process (null before it is created).
extern Tfrm_main* frm_main;
