// Tfrm_model: the plug-in's indicator window — one company's indicator per report date, list and bars.
#pragma once

#include <QString>
#include <string>

#include "skin/skinned_window.h"

class QLabel;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QSplitter;
class QVBoxLayout;

namespace vrn::platform {
class TChart;
class TRzComboBox;
class TRzLabel;
class TStringGrid;
} // namespace vrn::platform

// The indicator window of the plug-in: one company's indicator per report date of the
// chosen report type, as a list of values and as bars.
class Tfrm_model : public TformObject {
    Q_OBJECT
public:
    explicit Tfrm_model(QWidget* parent = nullptr);
    ~Tfrm_model() override;

    // Handlers bound to the window and its controls.
    void FormCreate() override;
    void FormShow();
    void vrn_data_typeChange();
    void sg_modelClick();
    void Button1Click();
    void sg_modelSelectCell(int col, int row, bool& canSelect);
    void sg_modelDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void sg_dataDrawCell(int col, int row, QPainter& canvas, const QRect& rect);

    // Fills the value grid from the database and then draws the chart. A database failure
    // throws after the columns computed so far; the chart is then left as it was.
    void CalcIndicator();
    void BuildIndicatorChart();

    // Shows the window maximised and modally; returns once it has closed.
    void ShowModal();

    // Controls.
    QWidget* Panel_top = nullptr;
    QLabel* label_title = nullptr;
    QSplitter* Splitter1 = nullptr;
    vrn::platform::TStringGrid* sg_model = nullptr;
    QSplitter* Splitter2 = nullptr;
    vrn::platform::TChart* Chart1 = nullptr;
    QWidget* Panel_data = nullptr;
    QLabel* RzLabel1 = nullptr;
    vrn::platform::TRzComboBox* vrn_data_type = nullptr;
    QLabel* RzLabel2 = nullptr;
    QProgressBar* RzProgressStatus1 = nullptr;
    QPlainTextEdit* RzMemo1 = nullptr;
    vrn::platform::TStringGrid* sg_data = nullptr;
    QWidget* Panel_bottom = nullptr;
    vrn::platform::TRzLabel* RzLabel3 = nullptr;
    QPushButton* Button1 = nullptr;

    // Fields.
    std::string ProgramDir; // ends in "/"; the database file lies in it; the file system's bytes
    QString SkinNo;
    QString StockCode;
    int SelRowModel = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildIndicatorPanes();
    void buildDataPanel(QWidget* lower, QVBoxLayout* lowerLayout);
    void buildBottomPanel(QWidget* client, QVBoxLayout* outer);
    void connectControls();
    void clearValueGrid();
};

// One call of the export: creates the window, passes the folder (bytes) and the texts (UTF-8
// already) in, runs it modally and frees it.
void ShowIndicatorWindow(const std::string& programDir, const QString& skinNo, const QString& stockCode);
