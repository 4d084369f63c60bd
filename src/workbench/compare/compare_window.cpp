/*
 * A modal window that compares one statement line item across the companies the user marks.
 * buildControls lays out the controls: the company list, statement filters and line-item list go
 * on the left, and the chart over the value grid goes on the right. It then binds the handlers.
 * FormCreate restores the saved period and unit choices and fills both lists. Each filter change,
 * mark toggle, statement switch or line-item click runs Rebuild. Rebuild reads the database into
 * pivot_ through BuildCompareGrid, then draws the chart from that same pivot, so the chart must
 * always follow the grid. Each step opens the database file by path for its own use only.
 */
#include "workbench/compare/compare_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>

#include "platform/db/sqlite_database.h"
#include "platform/gfx/graphics.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/grid_look.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_tables.h"

using vrn::platform::Guarded;
using vrn::platform::PaintGridCell;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;
using vrn::platform::Utf8ToQString;
using vrn::statements::StatementKind;
using vrn::statements::StatementTitle;

namespace {

// Pixel sizes: the left column's fixed width, the first heights of the line-item list and the
// value grid, the name column's width, and the base width of a date column in each unit.
constexpr int kLeftWidth = 277;
constexpr int kReportHeight = 321;
constexpr int kDataHeight = 114;
constexpr int kDataNameWidth = 80;
constexpr int kDataYuanWidth = 120;
constexpr int kDataTenThousandWidth = 80;

// Trimmed as the run-time library trims: blanks and control characters only.
std::string trimmed(const QString& s)
{
    return vrn::platform::Trim(s.toStdString());
}

// Item index held by a compare option; a text that is no index of the box shows its first
// item, so the window always compares something sensible.
int OptionIndex(const std::string& option, int itemCount)
{
    // Only an integer inside the box's range is used; e.g. with five items "2" gives 2, while "7",
    // "-1" or a non-number give 0.
    const std::optional<int> value = vrn::platform::TryStrToInt(option);
    return value && *value >= 0 && *value < itemCount ? *value : 0;
}

} // namespace

Tfrm_compare::Tfrm_compare(std::string programDir, std::string skinNo, QWidget* parent)
    : TformObject(parent)
    , ProgramDir(std::move(programDir))
    , SkinNo(std::move(skinNo))
{
    // The controls must exist before the creation step, which sets combo indexes and fills the
    // grids; ProgramDir and SkinNo are already set by the initializers.
    buildControls();
    Guarded([this] { FormCreate(); });
}

Tfrm_compare::~Tfrm_compare() = default;

void Tfrm_compare::buildControls()
{
    setObjectName(QStringLiteral("frm_compare"));
    setWindowTitle(Utf8ToQString(kCompareCaption));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
    resize(1000, 700);
    // Centres the window on the primary screen's available area; without a screen it stays where
    // it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }

    // The outer layout stacks the main area over the bottom panel; stretch 1 on the main area
    // gives it all spare height.
    QWidget* client = ClientArea();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* main = new QWidget(client);
    auto* mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(6);
    outer->addWidget(main, 1);

    // connectControls comes last because it dereferences every control pointer the build steps
    // create.
    buildLeftColumn(main, mainLayout);
    buildChartAndValues(main, mainLayout);
    buildBottomPanel(client, outer);
    connectControls();
}

void Tfrm_compare::buildLeftColumn(QWidget* main, QHBoxLayout* mainLayout)
{
    // Left column: group strip, company list, statement strip; the line-item list under a
    // splitter.
    Splitter2 = new QSplitter(Qt::Vertical, main);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    // The left column keeps its width when the window resizes; only the right part grows.
    Splitter2->setFixedWidth(kLeftWidth);
    mainLayout->addWidget(Splitter2);

    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);

    buildCompanyList(upper, upperLayout);
    buildStatementStrip(upper, upperLayout);
    Splitter2->addWidget(upper);

    sg_report = new TStringGrid;
    vrn::platform::StylePlainGrid(sg_report, "sg_report");
    // No fixed rows or columns: every row of this list is a line item that can be selected.
    sg_report->SetFixedRows(0);
    sg_report->SetFixedCols(0);
    sg_report->SetColWidths(vrn::statements::kLabelColumn, 290);
    sg_report->SetLeftCol(0);
    sg_report->SetTopRow(0);
    sg_report->SetRow(0);
    Splitter2->addWidget(sg_report);
    // The upper part takes any resize of the splitter; the line-item list starts at kReportHeight.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setSizes({400, kReportHeight});
}

// The group strip over the company list.
void Tfrm_compare::buildCompanyList(QWidget* upper, QVBoxLayout* upperLayout)
{
    auto* groupStrip = new QWidget(upper);
    groupStrip->setFixedHeight(33);
    Label1 = new QLabel(Utf8ToQString("股票分组："), groupStrip);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(3, 9);
    vrn_stockgroup = new vrn::platform::TRzComboBox(groupStrip);
    vrn_stockgroup->setObjectName(QStringLiteral("vrn_stockgroup"));
    vrn_stockgroup->setGeometry(64, 5, 70, 25);
    // A first item followed by nine numbered groups; LoadCompareCompanies passes the trimmed combo
    // text to the store as the group filter.
    QStringList groups{Utf8ToQString("全部")};
    for (int i = 1; i <= 9; ++i)
        groups << Utf8ToQString("分组%1").arg(i);
    vrn_stockgroup->SetItems(groups);
    vrn_stockgroup->SetItemIndex(0);
    // The hint label for toggling a company's mark by double-click.
    Label2 = new QLabel(Utf8ToQString("双击操作：选择/取消选择"), groupStrip);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(140, 9);
    upperLayout->addWidget(groupStrip);

    sg_stock = new TStringGrid(upper);
    vrn::platform::StylePlainGrid(sg_stock, "sg_stock");
    // Three columns, indexed by kStockMarkColumn, kStockNameColumn and kStockCodeColumn.
    sg_stock->SetColCount(3);
    // A single row with empty name and code is what BuildCompareGrid takes to mean no companies.
    sg_stock->SetRowCount(1);
    sg_stock->SetFixedRows(0);
    sg_stock->SetFixedCols(0);
    sg_stock->SetGridLineWidth(0);
    sg_stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg_stock->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sg_stock->SetLeftCol(0);
    sg_stock->SetTopRow(0);
    upperLayout->addWidget(sg_stock, 1);
}

// The statement, the accounting period and the unit.
void Tfrm_compare::buildStatementStrip(QWidget* upper, QVBoxLayout* upperLayout)
{
    auto* statementStrip = new QWidget(upper);
    statementStrip->setFixedHeight(60);
    // Each radio button is titled by StatementTitle of its kind and sized to that title.
    const auto radio = [statementStrip](const char* name, StatementKind kind, int x) {
        auto* b = new QRadioButton(Utf8ToQString(StatementTitle(kind)), statementStrip);
        b->setObjectName(QString::fromLatin1(name));
        b->move(x, 6);
        b->adjustSize();
        return b;
    };
    RzRadioButton1 = radio("RzRadioButton1", StatementKind::BalanceSheet, 4);
    RzRadioButton2 = radio("RzRadioButton2", StatementKind::Income, 100);
    RzRadioButton3 = radio("RzRadioButton3", StatementKind::Cashflow, 176);
    // The balance sheet starts checked, matching SelectedKind's fallback.
    RzRadioButton1->setChecked(true);
    auto* typeLabel = new QLabel(Utf8ToQString("会计期："), statementStrip);
    typeLabel->move(4, 36);
    vrn_data_type = new vrn::platform::TRzComboBox(statementStrip);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->setGeometry(52, 31, 80, 25);
    // The period choices; BuildCompareGrid passes the trimmed text to ReadLineItem as the report
    // type.
    vrn_data_type->SetItems({Utf8ToQString("全部"), Utf8ToQString("一季报"), Utf8ToQString("半年报"),
        Utf8ToQString("三季报"), Utf8ToQString("年报")});
    auto* unitLabel = new QLabel(Utf8ToQString("货币单位："), statementStrip);
    unitLabel->move(142, 36);
    vrn_data_dw = new vrn::platform::TRzComboBox(statementStrip);
    vrn_data_dw->setObjectName(QStringLiteral("vrn_data_dw"));
    vrn_data_dw->setGeometry(204, 31, 66, 25);
    // The unit choices; BuildCompareGrid picks ten-thousands when the text equals
    // kUnitTenThousand.
    vrn_data_dw->SetItems({Utf8ToQString("元"), Utf8ToQString("万元")});
    upperLayout->addWidget(statementStrip);
}

void Tfrm_compare::buildChartAndValues(QWidget* main, QHBoxLayout* mainLayout)
{
    // Right part: the chart over the value grid.
    Splitter1 = new QSplitter(Qt::Vertical, main);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: #C0C0C0; }"));
    mainLayout->addWidget(Splitter1, 1);
    Chart1 = new vrn::platform::TChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Splitter1->addWidget(Chart1);
    sg_data = new TStringGrid;
    vrn::platform::StylePlainGrid(sg_data, "sg_data");
    // One fixed row for the dates and one fixed column for the company names.
    sg_data->SetRowCount(2);
    sg_data->SetColCount(2);
    sg_data->SetFixedRows(1);
    sg_data->SetFixedCols(1);
    sg_data->SetColSizing(true);
    Splitter1->addWidget(sg_data);
    // The chart takes any resize of the splitter; the value grid starts at kDataHeight.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setSizes({400, kDataHeight});
}

// The brand and the close button.
void Tfrm_compare::buildBottomPanel(QWidget* client, QVBoxLayout* outer)
{
    auto* bottom = new QWidget(client);
    bottom->setObjectName(QStringLiteral("Panel_bottom"));
    bottom->setFixedHeight(47);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(3, 0, 8, 0);
    // The brand label, in a larger face derived from the window font.
    RzLabel1 = new vrn::platform::TRzLabel(QStringLiteral("Vorlen"), bottom);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    QFont brand = font();
    brand.setPixelSize(19);
    RzLabel1->setFont(brand);
    RzLabel1->SetFontColor(QColor(0xFF, 0x00, 0x00));
    bottomLayout->addWidget(RzLabel1);
    bottomLayout->addStretch(1);
    Button1 = new vrn::platform::TButton(Utf8ToQString("关闭"), bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(78, 28);
    bottomLayout->addWidget(Button1);
    outer->addWidget(bottom);
}

void Tfrm_compare::connectControls()
{
    // The combo handlers run unguarded, so an exception from a rebuild reaches whatever fires
    // OnChange.
    vrn_stockgroup->OnChange = [this] { vrn_stockgroupChange(); };
    vrn_data_type->OnChange = [this] { vrn_data_typeChange(); };
    vrn_data_dw->OnChange = [this] { vrn_data_dwChange(); };
    // All three radio buttons share one handler, since it reads the kind from SelectedKind rather
    // than from the sender.
    for (QRadioButton* b : {RzRadioButton1, RzRadioButton2, RzRadioButton3})
        connect(b, &QRadioButton::clicked, this, [this] { Guarded([this] { RzRadioButton1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    // A single click on a line item rebuilds grid and chart for the clicked item.
    sg_report->OnClick = [this] { sg_reportClick(); };
    sg_stock->OnDblClick = [this] { sg_stockDblClick(); };
    // The select-cell handlers track the selected row of each grid so its draw handler can
    // highlight it.
    sg_stock->OnSelectCell = [this](int c, int r, bool& may) { sg_stockSelectCell(c, r, may); };
    sg_report->OnSelectCell = [this](int c, int r, bool& may) { sg_reportSelectCell(c, r, may); };
    sg_data->OnSelectCell = [this](int c, int r, bool& may) { sg_dataSelectCell(c, r, may); };
    // The draw state is ignored; highlighting comes from the SelRow fields.
    sg_stock->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                               vrn::platform::TGridDrawState) { sg_stockDrawCell(c, r, p, rect); };
    sg_report->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                                vrn::platform::TGridDrawState) { sg_reportDrawCell(c, r, p, rect); };
    sg_data->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                              vrn::platform::TGridDrawState) { sg_dataDrawCell(c, r, p, rect); };
}

void Tfrm_compare::FormCreate()
{
    // The base creation step runs first, before the window's own options are applied.
    TformObject::FormCreate();
    // Stored options go through OptionIndex, so a bad or out-of-range saved value selects the
    // first item.
    vrn_data_type->SetItemIndex(OptionIndex(OptionDataTypeCompare, vrn_data_type->ItemCount()));
    vrn_data_dw->SetItemIndex(OptionIndex(OptionDataDwCompare, vrn_data_dw->ItemCount()));
    // Companies load before line items. This step doesn't call Rebuild itself, so nothing is
    // compared until the user acts.
    LoadCompareCompanies();
    LoadCompareItems();
    SysCommand(SC_MAXIMIZE);
}

StatementKind Tfrm_compare::SelectedKind() const
{
    // Checked buttons are tested in this order, and the balance sheet is the answer when neither
    // of the others is checked.
    if (RzRadioButton2->isChecked())
        return StatementKind::Income;
    if (RzRadioButton3->isChecked())
        return StatementKind::Cashflow;
    return StatementKind::BalanceSheet;
}

// --- handlers ---------------------------------------------------------------------------

void Tfrm_compare::Rebuild()
{
    // The chart must follow the grid, since it only reads the pivot that BuildCompareGrid just
    // filled.
    BuildCompareGrid();
    BuildCompareChart();
}

void Tfrm_compare::vrn_stockgroupChange()
{
    // Reloading rewrites the list, cutting it to one row and clearing row 0 before refilling, so
    // the compare is rebuilt from the new list.
    LoadCompareCompanies();
    Rebuild();
}

void Tfrm_compare::vrn_data_typeChange()
{
    // The option is stored only after Rebuild returns, so a rebuild that throws leaves the saved
    // choice unchanged.
    Rebuild();
    OptionDataTypeCompare = std::to_string(vrn_data_type->ItemIndex());
}

void Tfrm_compare::vrn_data_dwChange()
{
    Rebuild();
    OptionDataDwCompare = std::to_string(vrn_data_dw->ItemIndex());
}

void Tfrm_compare::RzRadioButton1Click()
{
    // The line-item list is laid out again for the new statement before the rebuild reads its
    // selected row.
    LoadCompareItems();
    Rebuild();
}

void Tfrm_compare::sg_reportClick()
{
    Rebuild();
}

void Tfrm_compare::sg_stockDblClick()
{
    const int row = sg_stock->Row();
    // Trimmed before comparing, so a mark with blanks around it counts as marked and is cleared to
    // empty.
    const bool marked = trimmed(sg_stock->Cells(kStockMarkColumn, row)) == vrn::statements::kChartMark;
    sg_stock->SetCells(
        kStockMarkColumn, row, marked ? QString() : Utf8ToQString(vrn::statements::kChartMark));
    // Repaints so the row colour follows the new mark.
    sg_stock->Invalidate();
    Rebuild();
}

void Tfrm_compare::Button1Click()
{
    close();
}

void Tfrm_compare::sg_stockSelectCell(int, int row, bool& canSelect)
{
    // Hands the row and this grid's selected-row field to SelectStatementCell, then repaints so
    // the highlight moves.
    vrn::statements::SelectStatementCell(row, SelRowStock, *sg_stock, canSelect);
    sg_stock->Invalidate();
}

void Tfrm_compare::sg_reportSelectCell(int, int row, bool& canSelect)
{
    vrn::statements::SelectStatementCell(row, SelRowReport, *sg_report, canSelect);
    sg_report->Invalidate();
}

void Tfrm_compare::sg_dataSelectCell(int, int row, bool& canSelect)
{
    vrn::statements::SelectStatementCell(row, SelRowData, *sg_data, canSelect);
    sg_data->Invalidate();
}

void Tfrm_compare::sg_stockDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    // The selected row's skin colour wins over the marked-row colour, which wins over white; this
    // test compares the mark text exactly, untrimmed.
    QColor brush = vrn::platform::ColorToQColor(vrn::platform::clWhite);
    if (row == SelRowStock)
        brush = vrn::statements::SkinSelectionColor(SkinNo);
    else if (sg_stock->Cells(kStockMarkColumn, row) == Utf8ToQString(vrn::statements::kChartMark))
        brush = vrn::platform::ColorToQColor(vrn::statements::MarkedRowColor);
    PaintGridCell(canvas, rect, brush, sg_stock->Cells(col, row), Qt::AlignHCenter);
}

void Tfrm_compare::sg_reportDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    const QColor brush = row == SelRowReport ? vrn::statements::SkinSelectionColor(SkinNo)
                                             : vrn::platform::ColorToQColor(vrn::platform::clWhite);
    PaintGridCell(canvas, rect, brush, sg_report->Cells(col, row), Qt::AlignLeft);
}

void Tfrm_compare::sg_dataDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    // The header row is centred and the name column left-aligned, both on cream; figures are
    // right-aligned, on the skin colour in the selected row.
    const QColor cream = vrn::platform::ColorToQColor(vrn::platform::clCream);
    const QString& text = sg_data->Cells(col, row);
    if (row == 0)
        PaintGridCell(canvas, rect, cream, text, Qt::AlignHCenter);
    else if (col == 0)
        PaintGridCell(canvas, rect, cream, text, Qt::AlignLeft);
    else if (row == SelRowData)
        PaintGridCell(canvas, rect, vrn::statements::SkinSelectionColor(SkinNo), text, Qt::AlignRight);
    else
        PaintGridCell(
            canvas, rect, vrn::platform::ColorToQColor(vrn::platform::clWhite), text, Qt::AlignRight);
}

// --- steps ------------------------------------------------------------------------------

void Tfrm_compare::LoadCompareCompanies()
{
    {
        // The first scope resets the list to one empty row and sets the column widths before the
        // database is read.
        vrn::statements::GridUpdateScope scope(*sg_stock);
        sg_stock->SetRowCount(1);
        for (int col = 0; col < sg_stock->ColCount(); ++col)
            sg_stock->SetCells(col, 0, QString());
        sg_stock->SetColWidths(kStockMarkColumn, 10);
        sg_stock->SetColWidths(kStockNameColumn, 270);
        sg_stock->SetColWidths(kStockCodeColumn, -1);
    }

    TSQLiteDatabase db(vrn::statements::DatabasePath(ProgramDir));
    // The trimmed group text chooses which companies the store returns.
    const std::vector<vrn::statements::Company> companies
        = vrn::statements::StatementStore(db).Companies(trimmed(vrn_stockgroup->Text()));

    vrn::statements::GridUpdateScope scope(*sg_stock);
    // Row 0 reuses the existing row and each later company grows the count by one; an empty result
    // leaves the single empty row.
    for (int row = 0; row < static_cast<int>(companies.size()); ++row) {
        if (row > 0)
            sg_stock->SetRowCount(row + 1);
        const vrn::statements::Company& company = companies[static_cast<size_t>(row)];
        sg_stock->SetCells(kStockNameColumn, row, Utf8ToQString(company.name));
        sg_stock->SetCells(kStockCodeColumn, row, Utf8ToQString(company.code));
    }
}

void Tfrm_compare::LoadCompareItems()
{
    // LayoutStatementGrid fills the line-item list for the checked statement.
    vrn::statements::LayoutStatementGrid(SelectedKind(), *sg_report);
    sg_report->Invalidate();
}

void Tfrm_compare::BuildCompareGrid()
{
    // Clears the chart up front so nothing of the previous pivot stays drawn if this step returns
    // early or throws.
    Chart1->RemoveAllSeries();
    const bool tenThousands = vrn_data_dw->Text() == Utf8ToQString(vrn::statements::kUnitTenThousand);
    // A fresh pivot each time, in the unit the combo shows now.
    pivot_ = vrn::compare::ComparePivot(tenThousands);
    vrn::statements::GridUpdateScope scope(*sg_data);
    // The grid is reset to one column and two rows with empty names; this is what stays on every
    // early return.
    sg_data->SetColCount(1);
    sg_data->SetRowCount(2);
    sg_data->SetCells(0, 0, QString());
    sg_data->SetCells(0, 1, QString());

    // No companies: the grid stays empty and the pivot has no rows, so the chart draws one empty
    // line.
    if (sg_stock->RowCount() == 1 && sg_stock->Cells(kStockNameColumn, 0).isEmpty()
        && sg_stock->Cells(kStockCodeColumn, 0).isEmpty())
        return;

    const int itemRow = sg_report->Row();
    // A heading row carries no values, so nothing is compared for it.
    if (trimmed(sg_report->Cells(vrn::statements::kMarkColumn, itemRow)) == vrn::statements::kHeadingMark)
        return;
    // The trimmed label names the line item the store reads.
    const std::string label = trimmed(sg_report->Cells(vrn::statements::kLabelColumn, itemRow));

    TSQLiteDatabase db(vrn::statements::DatabasePath(ProgramDir));
    const vrn::statements::StatementStore store(db);
    const StatementKind kind = SelectedKind();
    const std::string reportType = trimmed(vrn_data_type->Text());

    // A failure keeps in the grid what was built before it, the failing company's name too;
    // only the companies read whole size their columns.
    bool sized = false;
    size_t sizedDates = 0;
    std::exception_ptr failure;
    try {
        for (int stockRow = 0; stockRow < sg_stock->RowCount(); ++stockRow) {
            // Only marked companies are compared, in list order.
            if (trimmed(sg_stock->Cells(kStockMarkColumn, stockRow)) != vrn::statements::kChartMark)
                continue;
            // AddCompany precedes reading, so a failing company's name is already in the pivot and
            // the grid.
            pivot_.AddCompany(sg_stock->Cells(kStockNameColumn, stockRow).toStdString());
            const std::string code = sg_stock->Cells(kStockCodeColumn, stockRow).toStdString();
            pivot_.AddValues(store.ReadLineItem(kind, code, reportType, label));
            sized = true;
            sizedDates = pivot_.Dates().size();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    fillCompareGrid(sized, sizedDates);
    if (failure)
        std::rethrow_exception(failure);
    // Emptying the grid to one column let its fixed column go; the names stay in view.
    if (sg_data->ColCount() > 1)
        sg_data->SetFixedCols(1);
}

void Tfrm_compare::fillCompareGrid(bool sized, size_t sizedDates)
{
    const std::vector<std::string>& dates = pivot_.Dates();
    const std::vector<vrn::compare::CompareRow>& companies = pivot_.Companies();
    // At least two rows: the date header plus one per company; e.g. three companies give four
    // rows.
    sg_data->SetRowCount(std::max(2, static_cast<int>(companies.size()) + 1));
    // One column per date after the name column.
    sg_data->SetColCount(static_cast<int>(dates.size()) + 1);
    for (size_t d = 0; d < dates.size(); ++d)
        sg_data->SetCellText(static_cast<int>(d) + 1, 0, dates[d]);
    for (size_t c = 0; c < companies.size(); ++c) {
        const int row = static_cast<int>(c) + 1;
        sg_data->SetCells(0, row, QString::fromStdString(companies[c].name));
        for (size_t d = 0; d < dates.size(); ++d)
            sg_data->SetCellText(static_cast<int>(d) + 1, row, companies[c].values[d].text);
    }
    // When no company was read whole, the column widths are left as they are.
    if (!sized)
        return;
    sg_data->SetColWidths(0, kDataNameWidth);
    // Wider where the largest figure needs it, so that none reads as "#".
    vrn::platform::FitFigureColumns(*sg_data, 1, static_cast<int>(sizedDates),
        pivot_.TenThousands() ? kDataTenThousandWidth : kDataYuanWidth);
}

void Tfrm_compare::BuildCompareChart()
{
    Chart1->RemoveAllSeries();
    const std::vector<std::string>& dates = pivot_.Dates();
    const std::vector<vrn::compare::CompareRow>& companies = pivot_.Companies();
    // Nothing compared leaves the grid one empty company row, and the chart its empty line.
    const size_t lines = std::max<size_t>(companies.size(), 1);
    for (size_t c = 0; c < lines; ++c) {
        // Filled before it joins the chart, so a failing value leaves no half-drawn line.
        auto series = std::make_unique<vrn::platform::TLineSeries>();
        if (c < companies.size()) {
            series->SetTitle(QString::fromStdString(vrn::platform::Trim(companies[c].name)));
            // Walks dates from last to first; since Dates is newest first, the line runs oldest to
            // newest, e.g. indexes 2, 1, 0 for three dates.
            for (size_t d = dates.size(); d-- > 0;)
                series->Add(
                    companies[c].values[d].Charted(), QString::fromStdString(vrn::platform::Trim(dates[d])));
        }
        Chart1->AddSeries(std::move(series));
    }
}

std::unique_ptr<Tfrm_compare> CreateCompareWindow(const std::string& programDir, const std::string& skinNo)
{
    // The constructor runs the creation step, so the window returned is already filled.
    return std::make_unique<Tfrm_compare>(programDir, skinNo);
}

std::string ShowCompareWindow(const std::string& programDir, const std::string& skinNo)
{
    // The unique_ptr frees the window once ShowModal returns and the function ends.
    const std::unique_ptr<Tfrm_compare> window = CreateCompareWindow(programDir, skinNo);
    window->ShowModal();
    return std::string();
}
