// Tfrm_compare: the comparison window — one line item across marked companies, as grid and chart.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "platform/ui/chart.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/rz_label.h"
#include "platform/ui/string_grid.h"
#include "skin/skinned_window.h"
#include "workbench/compare/compare_pivot.h"
#include "workbench/statements/statement_tables.h"

class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QSplitter;
class QVBoxLayout;

// The comparison window: one line item of one statement side by side for the companies
// the user marks, one row per company and one column per report date, and one line per
// company in the chart. It reads the database file and never writes it.
class Tfrm_compare : public TformObject {
    Q_OBJECT
public:
    // ProgramDir and SkinNo are set before the creation step runs.
    Tfrm_compare(std::string programDir, std::string skinNo, QWidget* parent = nullptr);
    ~Tfrm_compare() override;

    // Handlers bound to the window and its controls.
    void FormCreate() override;
    void vrn_stockgroupChange();
    void vrn_data_typeChange();
    void vrn_data_dwChange();
    void RzRadioButton1Click(); // all three radio buttons
    void sg_reportClick();
    void sg_stockDblClick();
    void Button1Click();
    void sg_stockSelectCell(int col, int row, bool& canSelect);
    void sg_reportSelectCell(int col, int row, bool& canSelect);
    void sg_dataSelectCell(int col, int row, bool& canSelect);
    void sg_stockDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void sg_reportDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void sg_dataDrawCell(int col, int row, QPainter& canvas, const QRect& rect);

    // Steps.
    void LoadCompareCompanies();
    void LoadCompareItems();
    void BuildCompareGrid();
    void BuildCompareChart();
    void Rebuild(); // BuildCompareGrid, then BuildCompareChart

    // The statement of the checked radio button.
    vrn::statements::StatementKind SelectedKind() const;

    // Controls.
    QLabel* Label1 = nullptr;
    vrn::platform::TRzComboBox* vrn_stockgroup = nullptr;
    QLabel* Label2 = nullptr; // the double-click hint
    vrn::platform::TStringGrid* sg_stock = nullptr;
    QRadioButton* RzRadioButton1 = nullptr;
    QRadioButton* RzRadioButton2 = nullptr;
    QRadioButton* RzRadioButton3 = nullptr;
    vrn::platform::TRzComboBox* vrn_data_type = nullptr;
    vrn::platform::TRzComboBox* vrn_data_dw = nullptr;
    QSplitter* Splitter2 = nullptr; // between the left strip and the line-item list
    vrn::platform::TStringGrid* sg_report = nullptr;
    vrn::platform::TChart* Chart1 = nullptr;
    QSplitter* Splitter1 = nullptr; // between the chart and the value grid
    vrn::platform::TStringGrid* sg_data = nullptr;
    vrn::platform::TRzLabel* RzLabel1 = nullptr;
    QPushButton* Button1 = nullptr;

    // Fields.
    std::string ProgramDir;
    std::string SkinNo;
    int SelRowStock = 0;
    int SelRowReport = 0;
    int SelRowData = 0;

    // Columns of the company list.
    static constexpr int kStockMarkColumn = 0;
    static constexpr int kStockNameColumn = 1;
    static constexpr int kStockCodeColumn = 2;

private:
    void buildControls();
    // Left: the company list and the statement's filters over the line-item list.
    void buildLeftColumn(QWidget* main, QHBoxLayout* mainLayout);
    void buildCompanyList(QWidget* upper, QVBoxLayout* upperLayout);
    void buildStatementStrip(QWidget* upper, QVBoxLayout* upperLayout);
    // Right: the chart over the value grid.
    void buildChartAndValues(QWidget* main, QHBoxLayout* mainLayout);
    void buildBottomPanel(QWidget* client, QVBoxLayout* outer);
    void connectControls();
    // Copies the pivot into the value grid; the unit's width goes to the first `sizedDates`
    // date columns, and to the name column when `sized`.
    void fillCompareGrid(bool sized, size_t sizedDates);

    // What the value grid shows and the chart draws, built by BuildCompareGrid.
    vrn::compare::ComparePivot pivot_;
};

inline constexpr const char* kCompareCaption = "企业对比分析";

// Creates the window for a program folder (ending in "/") and a skin number and runs its
// creation step; ShowCompareWindow is the usual way in.
std::unique_ptr<Tfrm_compare> CreateCompareWindow(const std::string& programDir, const std::string& skinNo);

// Runs the comparison window modally and frees it when it closes. The result is always
// empty; the caller ignores it.
std::string ShowCompareWindow(const std::string& programDir, const std::string& skinNo);
