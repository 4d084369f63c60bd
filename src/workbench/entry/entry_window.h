// Tfrm_newreport: the entry window for one statement of one company and one report date.
#pragma once

#include "workbench/statements/statement_writer.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/sqlite_database.h"
#include "platform/ui/string_grid.h"
#include "skin/skinned_window.h"
#include "workbench/statements/statement_tables.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The window in which the user types one statement of one company for one report date at a
// time and stores it. Its caption names the statement; the grid is a statement grid of that
// kind with a single value column.
class Tfrm_newreport : public TformObject {
    Q_OBJECT
public:
    explicit Tfrm_newreport(QWidget* parent = nullptr);
    ~Tfrm_newreport() override;

    // Handlers bound to the window and its controls.
    void Button1Click(); // save
    void RzBmpButton1Click(); // clear
    void button2Click(); // close
    void FormResize();
    void sg_reportDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void sg_reportSelectCell(int col, int row, bool& canSelect);

    // Controls.
    QWidget* Panel1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    QLineEdit* RzEdit1 = nullptr;
    QLabel* RzLabel2 = nullptr;
    QLineEdit* RzEdit2 = nullptr;
    QLabel* RzLabel3 = nullptr;
    QLineEdit* RzEdit3 = nullptr;
    QLabel* RzLabel4 = nullptr;
    QPushButton* RzBmpButton1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* button2 = nullptr;
    vrn::platform::TStringGrid* sg_report = nullptr;

    // Fields.
    int SelRowReport = 0;
    // The connection of a save, open only while it runs.
    std::unique_ptr<vrn::platform::TSQLiteDatabase> Db;

    static constexpr int kWindowWidth = 800;
    // kWindowWidth, or the width of the screen's available area where that is narrower.
    int FixedWidth() const;
    static constexpr int kValueColumn = 2;
    static constexpr int kValueColumnWidth = 280;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    // Places the strip's edits and buttons; a window narrower than kWindowWidth narrows the
    // edits, so that every button stays in view.
    void layoutStrip();
    // A value still in the grid's editor goes into its cell before the save reads it.
    void CommitTypedValue();
    // Replaces the stored row of this code and date (after the user agreed) and inserts the
    // typed one, all in one transaction. False when the user refused the overwrite.
    bool SaveStatement(vrn::statements::StatementKind kind, const std::string& code, const std::string& name,
        const std::string& date, const std::string& period);
};

// Creates the entry window for "资产负债表", "利润表" or "现金流量表": caption, the grid laid out
// as a statement grid of that kind, one value column. The window runs no loop
// yet; ShowNewReportWindow is the usual way in.
std::unique_ptr<Tfrm_newreport> CreateNewReportWindow(const QString& statementName);

// Runs the entry window for one statement modally and frees it when it closes.
void ShowNewReportWindow(const QString& statementName);

// The statement whose name is exactly `name`, if any.
std::optional<vrn::statements::StatementKind> StatementKindOfName(const std::string& name);

using vrn::statements::ReportTypeOfDate;

inline constexpr const char* kOverwriteQuestion = "该日期的财报数据已存在，是否覆盖？";
