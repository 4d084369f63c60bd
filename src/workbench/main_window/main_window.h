// Tfrm_main: the workbench's main window — company list, filters, chart and three statement grids.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite_database.h"
#include "platform/ui/chart.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/rz_label.h"
#include "platform/ui/string_grid.h"
#include "skin/skinned_window.h"
#include "workbench/main_window/ad_entries.h"
#include "workbench/statements/statement_tables.h"

namespace vrn::statements {
class StatementStore;
}

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The workbench's main window: the company list, the filters, the chart and the three
// statement grids.
class Tfrm_main : public TformObject {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    // Handlers bound to the window and its controls.
    void FormCreate() override;
    void FormShow();
    void FormClose();
    void tb_exitClick();
    // Toolbar commands (main_window_toolbar.cpp); Sender is the clicked control, if any.
    void tb_inputClick(QObject* Sender = nullptr);
    void tb_howClick(QObject* Sender = nullptr);
    void tb_guideClick(QObject* Sender = nullptr);
    void tb_modelClick(QObject* Sender = nullptr);
    void tb_compareClick(QObject* Sender = nullptr);
    void tb_skinClick(QObject* Sender = nullptr);
    void tb_webClick(QObject* Sender = nullptr);
    void tb_scanClick(QObject* Sender = nullptr);
    void sg_stockClick();
    void sg_stockSelectCell(int col, int row, bool& canSelect);
    void sg_stockDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void vrn_stockgroupChange();
    void vrn_data_typeChange();
    void vrn_data_dwChange();
    // Company management: the toolbar's company menu and the company list's context menu.
    void tb_stockClick();
    void sg_stockMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void RzButton1Click();
    void RzButton2Click();
    void btn_edit_balancesheetClick();
    void btn_edit_incomeClick();
    void btn_edit_cashflowClick();
    // The advertisement line (main_window_ad_line.cpp); the label handlers serve both labels.
    void Timer_adTimer();
    void Timer_ad2Timer();
    void L_ad1Click(QLabel* Sender);
    void L_ad1MouseEnter(QLabel* Sender);
    void L_ad1MouseLeave(QLabel* Sender);

    // Operations on the statement grids and the company list.
    void LayoutBalanceSheetGrid(vrn::platform::TStringGrid& grid);
    void LayoutIncomeGrid(vrn::platform::TStringGrid& grid);
    void LayoutCashflowGrid(vrn::platform::TStringGrid& grid);
    void CheckDatabaseFile();
    void LoadCompanyList();
    // Loads the current company's statements into the three grids and rebuilds the chart
    // from their marked rows, after a failure too: the chart never shows another company.
    void LoadCompanyStatements();
    void LoadBalanceSheet(const std::string& code, const QString& reportType,
        vrn::platform::TStringGrid& grid, const QString& unit);
    void LoadIncome(const std::string& code, const QString& reportType, vrn::platform::TStringGrid& grid,
        const QString& unit);
    void LoadCashflow(const std::string& code, const QString& reportType, vrn::platform::TStringGrid& grid,
        const QString& unit);
    void RebuildChart();

    // Edit mode: each writes its grid back after the save question; called only while the
    // grid is in edit mode.
    void SaveBalanceSheetEdits();
    void SaveIncomeEdits();
    void SaveCashflowEdits();

    // Writers: store one value column of a statement grid through the connection in Db (the
    // save opens it).
    void InsertBalanceSheetColumn(vrn::platform::TStringGrid& grid, int column, const std::string& code,
        const std::string& name, const std::string& period, const std::string& group);
    void InsertIncomeColumn(vrn::platform::TStringGrid& grid, int column, const std::string& code,
        const std::string& name, const std::string& period, const std::string& group);
    void InsertCashflowColumn(vrn::platform::TStringGrid& grid, int column, const std::string& code,
        const std::string& name, const std::string& period, const std::string& group);

    // Controls.
    QWidget* ToolBar1 = nullptr; // the strip of tool buttons
    QToolButton* tb_exit = nullptr;
    QWidget* Panel_bottom = nullptr;
    vrn::platform::TRzLabel* RzLabel1 = nullptr;
    QLabel* L_ad1 = nullptr;
    QLabel* L_ad2 = nullptr;
    QWidget* P_client_left = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    vrn::platform::TRzComboBox* vrn_stockgroup = nullptr;
    vrn::platform::TStringGrid* sg_stock = nullptr;
    QWidget* P_client_client_top = nullptr;
    vrn::platform::TChart* Chart1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel5 = nullptr;
    vrn::platform::TRzComboBox* vrn_data_type = nullptr;
    vrn::platform::TRzComboBox* vrn_data_dw = nullptr;
    QPushButton* RzButton1 = nullptr;
    QPushButton* RzButton2 = nullptr;
    QLabel* rz_edithint = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    vrn::platform::TStringGrid* sg_balancesheet = nullptr;
    vrn::platform::TStringGrid* sg_income = nullptr;
    vrn::platform::TStringGrid* sg_cashflow = nullptr;
    QPushButton* btn_edit_balancesheet = nullptr;
    QPushButton* btn_edit_income = nullptr;
    QPushButton* btn_edit_cashflow = nullptr;
    QTimer* Timer_ad = nullptr;
    QTimer* Timer_ad2 = nullptr;

    // Fields.
    AdEntryList AdList;
    int AdIndex = 0;
    int AdState = 1;
    std::unique_ptr<vrn::platform::TSQLiteDatabase> Db;
    int SelRowStock = 0;
    int SelRowBalance = 0;
    int SelRowIncome = 0;
    int SelRowCashflow = 0;
    // Stand-ins for the company rename and change-group dialogs (tests answer them here);
    // empty runs the real dialogs.
    std::function<QString(const QString& oldName)> StockRenameDialog;
    std::function<QString(const QString& groupIndex)> StockChangeGroupDialog;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitMainWindow();
    bool CheckSingleInstance();
    void ApplySkinColors();
    void buildControls();
    void buildToolbar(QWidget* client, QVBoxLayout* outer);
    void buildCompanyPanel(QWidget* p_client, QHBoxLayout* clientLayout);
    void buildStatementPages(QWidget* lower, QVBoxLayout* lowerLayout);
    // The advertisement line (main_window_ad_line.cpp).
    void buildAdLine(QWidget* client, QVBoxLayout* outer);
    void connectControls();
    void connectToolbar();
    // Runs a toolbar menu below the toolbar, `leftOffset` right of the window's left edge.
    int runToolbarMenu(int leftOffset, int width, const QStringList& items);
    vrn::platform::TSQLiteDatabase& requireDb();

    // Edit mode of the statement grids; the edit button's caption is the mode
    // (main_window_edit.cpp).
    vrn::platform::TStringGrid& statementGrid(vrn::statements::StatementKind kind) const;
    QPushButton& editButton(vrn::statements::StatementKind kind) const;
    bool inEditMode(vrn::statements::StatementKind kind) const;
    bool anyGridInEditMode() const;
    void editButtonClick(vrn::statements::StatementKind kind);
    void enterEditMode(vrn::statements::StatementKind kind);
    void leaveEditMode(vrn::statements::StatementKind kind);
    void saveEdits(vrn::statements::StatementKind kind);

    // What a statement grid was last filled from. A save stores the grid under that company
    // and replaces the rows its columns were read from, whatever company the list shows now
    // (a reload that failed part-way leaves the other grids as they were).
    struct GridSource {
        bool complete = false; // the last load of the grid ran to its end
        std::string code;
        std::string name;
        std::vector<std::string> storedDates; // per date column, 日期 as read
    };
    void loadStatementGrid(vrn::statements::StatementKind kind, const std::string& code,
        const QString& reportType, vrn::platform::TStringGrid& grid, const QString& unit);
    void replaceStoredRows(vrn::statements::StatementKind kind, const GridSource& source);
    // Leaves only the labels and the marks, as a load begins, and no company behind them.
    void clearStatementGrid(vrn::statements::StatementKind kind);
    void chartWhatIsShown() noexcept;
    std::array<GridSource, 3> gridSources_;

    // Company operations on the current company, each in one transaction over the three
    // tables (main_window_company.cpp).
    void ChangeCompanyGroup();
    void RenameCompany();
    void DeleteCompany();
    // An item of the company menus: its caption and what choosing it does; no action for the
    // dashes row.
    struct CompanyMenuItem {
        const char* caption;
        void (*action)(Tfrm_main&);
    };
    // The items of the toolbar's company menu or, `withAnalyses`, of the company list's
    // context menu, in the order the menu shows them.
    static std::vector<CompanyMenuItem> companyMenuItems(bool withAnalyses);
    // Shows a company menu of `items` at (x, y), `width` wide, and carries out the chosen
    // item's action once the menu is gone. The action is looked up by the chosen row in the
    // very list the rows were made from, so an item added anywhere keeps every other's action.
    void runCompanyMenu(int x, int y, int width, const std::vector<CompanyMenuItem>& items);
    bool currentCompany(std::string& code, std::string& name) const;
    void changeCompanyRows(const std::function<void(vrn::statements::StatementStore&)>& change);

    bool shown_ = false;
};

// The one main window of the process (null before it is created).
extern Tfrm_main* frm_main;

// Its skin panel colour, none for a skin number outside the table.
bool SkinPanelColor(const std::string& skin, QColor& colour);

inline constexpr const char* kInstanceRunningText = "“Vorlen”已运行！";
inline constexpr const char* kNewLauncherFile = "vrn_apprun";
inline constexpr const char* kLauncherFile = "Vorlen";
