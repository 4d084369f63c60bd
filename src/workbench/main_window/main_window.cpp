/*
 * Builds the workbench's main window and drives what it shows. buildControls lays out the toolbar,
 * the company column, the chart above a splitter, the filters and the three statement pages, then
 * wires their events. The constructor then runs FormCreate, which reads options and settings,
 * checks for a running instance, fills the company list and starts the ad timer. Choosing a
 * company or a filter calls LoadCompanyStatements, which loads the balance sheet, income and
 * cashflow grids in that order, records a GridSource for each, and rebuilds the chart from all
 * three. FormShow runs once on the first show, and FormClose installs a waiting launcher file when
 * the window closes.
 */
#include "workbench/main_window/main_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/gfx/png_image.h"
#include "platform/ini/ini_file.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "workbench/main_window/main_window_helpers.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_chart.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_store.h"

using vrn::platform::Guarded;
using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;
using namespace vrn::workbench::main_window;

// Set by the constructor; the destructor clears it only while it still points to the window being
// destroyed.
Tfrm_main* frm_main = nullptr;

namespace {

// The page colour used when the skin has no colours of its own; it is the same value
// SkinPanelColor gives for skin "2".
const QColor kDesignPageColour(0x89, 0xCA, 0xF4);

// The sheet is set on the tab widget itself, so it reaches the pane and the tab bar; %1 is the
// page colour and %2 the colour of the unselected tabs, both as "#rrggbb" text from QColor::name.
void setPageColours(QTabWidget* pages, const QColor& page, const QColor& tabs)
{
    // The page and its tabs share a colour, so the tab outline and the lowered unselected tabs
    // are what show which statement is open.
    pages->setStyleSheet(QStringLiteral("QTabWidget::pane { background: %1; border: 0; }"
                                        "QTabBar::tab { background: %2; padding: 3px 12px;"
                                        " border: 1px solid #A0A0A0; border-top: 0; margin-top: 2px; }"
                                        "QTabBar::tab:selected { background: %1; margin-top: 0; }"
                                        "QTabBar::tab:!selected { color: #404040; }")
                             .arg(page.name(), tabs.name()));
}

// The grid fills the page above a 39 px strip; the button is reparented into the strip at x 5, 100
// px wide, so the hint label at x 116 starts 11 px to its right. The page takes ownership of all
// three through the layout and the parents.
QWidget* gridPage(TStringGrid* grid, QPushButton* button, const char* hintName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid, 1);
    auto* strip = new QWidget;
    strip->setFixedHeight(39);
    button->setParent(strip);
    button->setGeometry(5, 6, 100, 27);
    auto* hint = new QLabel(Utf8ToQString(vrn::statements::kStatementGridHint), strip);
    // The hint gets the given object name so each page's label can still be found by that name.
    hint->setObjectName(QString::fromLatin1(hintName));
    hint->move(116, 12);
    hint->adjustSize();
    layout->addWidget(strip);
    return page;
}

} // namespace

// Writes the skin's panel colour and returns true for skins "1", "2" and "3"; for any other text
// it returns false and leaves colour untouched, so callers keep their designed colours.
bool SkinPanelColor(const std::string& skin, QColor& colour)
{
    if (skin == "1")
        colour = QColor(0xC2, 0xD5, 0xED);
    else if (skin == "2")
        colour = QColor(0x89, 0xCA, 0xF4);
    else if (skin == "3")
        colour = QColor(0xF0, 0xF4, 0xE0);
    else
        return false;
    return true;
}

Tfrm_main::Tfrm_main(QWidget* parent)
    : TformObject(parent)
{
    // Set before anything else, so code run during construction already finds the window through
    // frm_main.
    frm_main = this;
    buildControls();
    // The controls must exist first: FormCreate sets the combo boxes' indices, lays out the grids
    // and fills the company list.
    Guarded([this] { FormCreate(); });
}

Tfrm_main::~Tfrm_main()
{
    if (frm_main == this)
        frm_main = nullptr;
}

void Tfrm_main::buildControls()
{
    setWindowTitle(QStringLiteral("Vorlen"));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    setPanelColour(ClientArea(), kDesignPanelColour);
    resize(973 + 20, 544 + 60);

    QWidget* client = ClientArea();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The outer column holds, top to bottom, the toolbar, the client area (the only part given
    // stretch, so it takes every extra pixel) and the ad line added at the end.
    buildToolbar(client, outer);

    // p_client: the company column on the left, the chart and statements on the right.
    auto* p_client = new QWidget(client);
    auto* clientLayout = new QHBoxLayout(p_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    outer->addWidget(p_client, 1);

    buildCompanyPanel(p_client, clientLayout);

    auto* P_client_client = new QWidget(p_client);
    auto* rightLayout = new QVBoxLayout(P_client_client);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    clientLayout->addWidget(P_client_client, 1);

    // The splitter puts the chart above the filters and statement pages; children cannot collapse,
    // so neither part can be dragged to zero height.
    Splitter1 = new QSplitter(Qt::Vertical, P_client_client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(false); // a line shows the new height while dragging
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: #C0C0C0; }"));
    rightLayout->addWidget(Splitter1, 1);

    P_client_client_top = new QWidget;
    P_client_client_top->setObjectName(QStringLiteral("P_client_client_top"));
    auto* chartLayout = new QVBoxLayout(P_client_client_top);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Chart1 = new vrn::platform::TChart(P_client_client_top);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    chartLayout->addWidget(Chart1);
    Splitter1->addWidget(P_client_client_top);

    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    Splitter1->addWidget(lower);
    // Starts with 243 px for the chart and 400 px for the statements; stretch factor 1 on the
    // lower part gives it the extra height when the window grows.
    Splitter1->setSizes({243, 400});
    Splitter1->setStretchFactor(1, 1);

    buildStatementPages(lower, lowerLayout);

    buildAdLine(client, outer);
    connectControls();
}

void Tfrm_main::buildToolbar(QWidget* client, QVBoxLayout* outer)
{
    // A plain strip, not a tool bar: a tool bar would hide the buttons that do not fit behind
    // an extension button. Here they stand side by side from the left edge, and those beyond
    // the window's edge are cut off by it.
    ToolBar1 = new QWidget(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(56);
    ToolBar1->setMinimumWidth(0);
    // Hint and picture of each button, left to right (ImageList_toolbar_normal, 63 x 50).
    const struct {
        const char* name;
        const char* hint;
        int picture;
    } buttons[] = {{"tb_input", "财报数据导入", 1}, {"tb_how", "财报数据录入", 0},
        {"tb_stock", "企业管理", 2}, {"tb_guide", "向导模板分析", 3}, {"tb_model", "专项指标分析", 4},
        {"tb_compare", "企业对比分析", 5}, {"tb_scan", "财报智能扫描", 6}, {"tb_skin", "主题皮肤", 7},
        {"tb_web", "关于", 8}, {"tb_exit", "关闭退出", 9}};
    int barWidth = 0;
    // Each visible button is placed at the running width, so with 70 px buttons and tb_scan
    // skipped the nine others stand at x 0, 70, 140 up to 560, filling 630 px.
    for (const auto& b : buttons) {
        auto* button = new QToolButton(ToolBar1);
        const QString name = QString::fromLatin1(b.name);
        button->setObjectName(name);
        button->setToolTip(Utf8ToQString(b.hint));
        // Our own decoder: Qt's image reader would load every image-format plug-in first.
        QPixmap picture;
        try {
            vrn::platform::TPNGObject png;
            // The picture number picks the resource, for example tb_input's picture 1 loads
            // TOOLBAR1; the hint list's order and the picture numbers are independent.
            png.LoadFromResourceName(QStringLiteral("TOOLBAR") + QString::number(b.picture));
            picture = QPixmap::fromImage(png.ToQImage());
        } catch (const std::exception&) {
            // A missing or damaged picture leaves the button its hint as text.
        }
        // A null pixmap covers both a thrown error and a decoder that returns an empty image.
        if (picture.isNull()) {
            button->setText(Utf8ToQString(b.hint));
        } else {
            button->setIcon(QIcon(picture));
            button->setIconSize(QSize(63, 50));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        button->setFixedSize(70, 56);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        if (name == QStringLiteral("tb_scan")) {
            button->hide(); // never shown, and takes no place
        } else {
            button->move(barWidth, 0);
            barWidth += button->width();
        }
        // Only the exit button is kept in a field; tb_stock is found later by its object name.
        if (name == QStringLiteral("tb_exit"))
            tb_exit = button;
    }
    // The click handler runs inside Guarded, as every button handler here does, so an exception
    // from tb_exitClick does not leave the Qt slot.
    connect(tb_exit, &QToolButton::clicked, this, [this] { Guarded([this] { tb_exitClick(); }); });
    connectToolbar();
    outer->addWidget(ToolBar1);
}

// The company column: the group box above the company list.
void Tfrm_main::buildCompanyPanel(QWidget* p_client, QHBoxLayout* clientLayout)
{
    P_client_left = new QWidget(p_client);
    // The column is 127 px wide in all, of which the 5 px Panel1 strip at its right edge separates
    // it from the chart.
    P_client_left->setFixedWidth(127);
    auto* leftLayout = new QHBoxLayout(P_client_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* Panel2 = new QWidget(P_client_left);
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    Panel3 = new QWidget(Panel2);
    Panel3->setFixedHeight(33);
    Label1 = new QLabel(Utf8ToQString("企业分组："), Panel3);
    Label1->move(3, 9);
    vrn_stockgroup = new vrn::platform::TRzComboBox(Panel3);
    vrn_stockgroup->setObjectName(QStringLiteral("vrn_stockgroup"));
    vrn_stockgroup->setGeometry(61, 5, 61, 25);
    // Index 0 is the "all" entry and indices 1 to 9 the numbered groups; vrn_stockgroupChange
    // stores the chosen index as text in OptionGroup.
    QStringList groups{Utf8ToQString("全部")};
    for (int i = 1; i <= 9; ++i)
        groups << Utf8ToQString("分组%1").arg(i);
    vrn_stockgroup->SetItems(groups);
    panel2Layout->addWidget(Panel3);
    // Column 0 holds the company name and column 1 its code, as LoadCompanyList fills them;
    // LoadCompanyStatements reads the code from column 1 of the current row.
    sg_stock = new TStringGrid(Panel2);
    sg_stock->setObjectName(QStringLiteral("sg_stock"));
    sg_stock->SetColCount(2);
    sg_stock->SetRowCount(1);
    sg_stock->SetFixedRows(0);
    sg_stock->SetFixedCols(0);
    sg_stock->SetRowSelect(true);
    sg_stock->SetGridLineWidth(0);
    sg_stock->SetDefaultColWidth(100);
    sg_stock->SetDefaultRowHeight(20);
    // Default drawing is off, so every cell is painted by sg_stockDrawCell, which also marks the
    // row in SelRowStock.
    sg_stock->SetDefaultDrawing(false);
    sg_stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg_stock->SetLeftCol(0);
    sg_stock->SetTopRow(0);
    panel2Layout->addWidget(sg_stock, 1);
    leftLayout->addWidget(Panel2, 1);
    Panel1 = new QWidget(P_client_left);
    Panel1->setFixedWidth(5);
    setPanelColour(Panel1, kDesignPanelColour);
    leftLayout->addWidget(Panel1);
    clientLayout->addWidget(P_client_left);
}

// The filters above the statements, and the three statement pages with their edit buttons.
void Tfrm_main::buildStatementPages(QWidget* lower, QVBoxLayout* lowerLayout)
{
    Panel5 = new QWidget(lower);
    Panel5->setFixedHeight(33);
    auto* label4 = new QLabel(Utf8ToQString("财报类型："), Panel5);
    label4->move(8, 9);
    vrn_data_type = new vrn::platform::TRzComboBox(Panel5);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->setGeometry(69, 4, 83, 25);
    vrn_data_type->SetItems({Utf8ToQString("全部"), Utf8ToQString("一季报"), Utf8ToQString("半年报"),
        Utf8ToQString("三季报"), Utf8ToQString("年报")});
    auto* label6 = new QLabel(Utf8ToQString("货币单位："), Panel5);
    label6->move(160, 9);
    vrn_data_dw = new vrn::platform::TRzComboBox(Panel5);
    vrn_data_dw->setObjectName(QStringLiteral("vrn_data_dw"));
    vrn_data_dw->setGeometry(221, 4, 59, 25);
    vrn_data_dw->SetItems({Utf8ToQString("元"), Utf8ToQString("万元")});
    RzButton1 = new QPushButton(Utf8ToQString("清除选择"), Panel5);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setGeometry(284, 3, 74, 27);
    RzButton2 = new QPushButton(Utf8ToQString(vrn::statements::kHideChartCaption), Panel5);
    RzButton2->setObjectName(QStringLiteral("RzButton2"));
    RzButton2->setGeometry(360, 3, 74, 27);
    rz_edithint = new QLabel(Utf8ToQString("当前表格处于编辑状态"), Panel5);
    rz_edithint->setObjectName(QStringLiteral("rz_edithint"));
    rz_edithint->setStyleSheet(QStringLiteral("color: red;"));
    rz_edithint->move(440, 7);
    // Hidden from the start; the browse mode the grids open in has no edit hint.
    rz_edithint->hide();
    lowerLayout->addWidget(Panel5);

    sg_balancesheet = new TStringGrid;
    sg_balancesheet->setObjectName(QStringLiteral("sg_balancesheet"));
    sg_income = new TStringGrid;
    sg_income->setObjectName(QStringLiteral("sg_income"));
    sg_cashflow = new TStringGrid;
    sg_cashflow->setObjectName(QStringLiteral("sg_cashflow"));
    // The label column keeps the default width, wide enough for each statement's labels; the
    // loaders size the date columns.
    const std::pair<TStringGrid*, int> labelWidths[]
        = {{sg_balancesheet, 150}, {sg_income, 220}, {sg_cashflow, 320}};
    for (const auto& [g, labelWidth] : labelWidths) {
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultRowHeight(20);
        g->SetDefaultColWidth(labelWidth);
        // Browse mode's options; edit mode swaps whole-row selection for cell editing.
        g->SetRowSelect(true);
        g->SetColSizing(true);
    }
    // Each button starts with its statement's browse caption; connectControls treats a grid as in
    // edit mode only while its button shows the edit-mode caption.
    btn_edit_balancesheet = new QPushButton(browseCaption(StatementKind::BalanceSheet));
    btn_edit_balancesheet->setObjectName(QStringLiteral("btn_edit_balancesheet"));
    btn_edit_income = new QPushButton(browseCaption(StatementKind::Income));
    btn_edit_income->setObjectName(QStringLiteral("btn_edit_income"));
    btn_edit_cashflow = new QPushButton(browseCaption(StatementKind::Cashflow));
    btn_edit_cashflow->setObjectName(QStringLiteral("btn_edit_cashflow"));

    // The pages are added balance sheet, income, cashflow, so they sit at tab indices 0, 1 and 2.
    RzPageControl1 = new QTabWidget(lower);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setTabPosition(QTabWidget::South);
    RzPageControl1->addTab(gridPage(sg_balancesheet, btn_edit_balancesheet, "Label5"),
        statementTitle(StatementKind::BalanceSheet));
    RzPageControl1->addTab(
        gridPage(sg_income, btn_edit_income, "Label2"), statementTitle(StatementKind::Income));
    RzPageControl1->addTab(
        gridPage(sg_cashflow, btn_edit_cashflow, "Label3"), statementTitle(StatementKind::Cashflow));
    lowerLayout->addWidget(RzPageControl1, 1);
}

// The events of the company list, the filters and the statement pages.
void Tfrm_main::connectControls()
{
    sg_stock->OnClick = [this] { sg_stockClick(); };
    sg_stock->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos) {
        sg_stockMouseDown(button, shift, pos.x(), pos.y());
    };
    // If no toolbar button has that name, the company management action is simply not connected.
    if (auto* tb_stock = ToolBar1->findChild<QToolButton*>(QStringLiteral("tb_stock")))
        connect(tb_stock, &QToolButton::clicked, this, [this] { Guarded([this] { tb_stockClick(); }); });
    sg_stock->OnSelectCell = [this](int c, int r, bool& may) { sg_stockSelectCell(c, r, may); };
    sg_stock->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                               vrn::platform::TGridDrawState) { sg_stockDrawCell(c, r, p, rect); };
    // The skin is read at each call rather than captured, so a later change of OptionSkin reaches
    // the grids without binding them again.
    const auto skin = [] { return OptionSkin; };
    const auto rebuild = [this] { RebuildChart(); };
    // Each entry pairs a grid with its kind, the form field that holds its selected row, and its
    // edit button.
    const std::pair<TStringGrid*, std::pair<StatementKind, std::pair<int*, QPushButton*>>> statementGrids[]
        = {
            {sg_balancesheet, {StatementKind::BalanceSheet, {&SelRowBalance, btn_edit_balancesheet}}},
            {sg_income, {StatementKind::Income, {&SelRowIncome, btn_edit_income}}},
            {sg_cashflow, {StatementKind::Cashflow, {&SelRowCashflow, btn_edit_cashflow}}},
        };
    for (const auto& [grid, rest] : statementGrids) {
        QPushButton* button = rest.second.second;
        // A grid is in edit mode while its edit button says so.
        const auto editMode = [button] { return button->text() == QStringLiteral("返回浏览模式"); };
        // The selected-row field is passed by reference, so the grid's handlers update
        // SelRowBalance, SelRowIncome or SelRowCashflow on the form itself.
        vrn::statements::BindStatementGrid(*grid, rest.first, *rest.second.first, skin, editMode, rebuild);
    }
    // The filter boxes use the control's own change callbacks; a change of group reloads the
    // company list, while type and unit reload only the statements.
    vrn_stockgroup->OnChange = [this] { vrn_stockgroupChange(); };
    vrn_data_type->OnChange = [this] { vrn_data_typeChange(); };
    vrn_data_dw->OnChange = [this] { vrn_data_dwChange(); };
    connect(RzButton1, &QPushButton::clicked, this, [this] { Guarded([this] { RzButton1Click(); }); });
    connect(RzButton2, &QPushButton::clicked, this, [this] { Guarded([this] { RzButton2Click(); }); });
    connect(btn_edit_balancesheet, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_balancesheetClick(); }); });
    connect(btn_edit_income, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_incomeClick(); }); });
    connect(btn_edit_cashflow, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_cashflowClick(); }); });
}

void Tfrm_main::FormCreate()
{
    TformObject::FormCreate();
    // InitMainWindow resets the form's state and reads the options before the single-instance
    // check, so the combo boxes and grid layouts are set even when the process then ends.
    InitMainWindow();
    vrn::platform::SetApplicationTitle(QStringLiteral("Vorlen"));
    // When another instance holds the lock, the user has been told, and the process ends at once
    // with code 0 before any company is loaded.
    if (!CheckSingleInstance()) {
        vrn::platform::TerminateApplication();
        vrn::platform::ExitProcess(0);
    }
    LoadCompanyList();
    // Without the settings file the ad list stays as InitMainWindow cleared it, so the timer is
    // never started.
    const std::string settings = AppPath + kSettingsFileName;
    if (vrn::platform::FileExists(settings)) {
        const vrn::platform::TIniSection ad = vrn::platform::TIniFile(settings).ReadSection("ad");
        // The interval is taken as QTimer's milliseconds; a missing "time" key reads as "0".
        Timer_ad->setInterval(vrn::platform::StrToInt(ad.ReadString("time", "0")));
        // A missing "count" key reads as "0", which leaves the list empty; keys outside 1 to count
        // are ignored by Assign.
        AdList.Assign(vrn::platform::StrToInt(ad.ReadString("count", "0")), ad);
    }
    // The timer starts at the first entry, and only when at least one entry is counted.
    if (!AdList.isEmpty()) {
        AdIndex = 0;
        SwitchTimerOn(*Timer_ad);
    }
    // The window is maximized last, after everything it shows has been filled.
    SysCommand(SC_MAXIMIZE);
}

void Tfrm_main::InitMainWindow()
{
    AdState = 1;
    AdList.clear();
    // The selected rows of the company list and of the three statements all restart at the first
    // row.
    SelRowStock = SelRowBalance = SelRowIncome = SelRowCashflow = 0;
    AdIndex = 0;
    AppPath = GetAppPath();
    ReadInterfaceSettings();
    ReadOptions();
    // The options are stored as the index's decimal text, the same form the change handlers write
    // back.
    vrn_stockgroup->SetItemIndex(vrn::platform::StrToInt(OptionGroup));
    vrn_data_type->SetItemIndex(vrn::platform::StrToInt(OptionDataType));
    vrn_data_dw->SetItemIndex(vrn::platform::StrToInt(OptionDataDw));
    LayoutBalanceSheetGrid(*sg_balancesheet);
    LayoutIncomeGrid(*sg_income);
    LayoutCashflowGrid(*sg_cashflow);
}

bool Tfrm_main::CheckSingleInstance()
{
    using vrn::platform::InstanceLockState;
    // The lock state decides the outcome: held elsewhere stops the start, failed is only logged,
    // any other state starts normally.
    const vrn::platform::InstanceLock lock = vrn::platform::AcquireSingleInstanceLock("Vorlen");
    if (lock.state == InstanceLockState::HeldElsewhere) {
        vrn::platform::MessageBox(
            this, Utf8ToQString(kInstanceRunningText), QString(), vrn::platform::MB_ICONINFORMATION);
        return false;
    }
    // Without a lock nothing says that another instance runs: a lock that cannot be made
    // must not keep the user out of the program.
    if (lock.state == InstanceLockState::Failed) {
        std::string reason = lock.error;
        // Line breaks in the reason become blanks, so the stderr message stays on one line.
        std::replace_if(
            reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        std::fprintf(stderr, "vrn_main: starting without the single-instance lock: %s\n", reason.c_str());
    }
    return true;
}

void Tfrm_main::showEvent(QShowEvent* e)
{
    TformObject::showEvent(e);
    // Qt sends a show event each time the window is shown again, for example after restore from
    // minimized; shown_ limits FormShow to the first.
    if (shown_)
        return;
    shown_ = true;
    Guarded([this] { FormShow(); });
}

void Tfrm_main::FormShow()
{
    if (vrn::platform::Trim(vrn::platform::ParamStr(1)).empty()) {
        // Ending through the message loop would close the window and swap the launcher
        // files; started by hand, the workbench ends here with nothing moved or written.
        vrn::platform::TerminateApplication();
        vrn::platform::ExitProcess(0);
    }
    // Reached only when a first argument was given, since the branch above ends the process.
    ApplySkinColors();
}

void Tfrm_main::ApplySkinColors()
{
    // The pages get their one style sheet here, in the skin's colours or the designed ones:
    // every style sheet restyles each control on them.
    QColor colour;
    // For an unknown skin only the pages are restyled; Panel_bottom and Panel1 keep the colour
    // they were built with.
    if (!SkinPanelColor(OptionSkin, colour)) {
        setPageColours(RzPageControl1, kDesignPageColour, kDesignPanelColour);
        return;
    }
    setPanelColour(Panel_bottom, colour);
    setPanelColour(Panel1, colour);
    // A known skin paints the page and its tabs the same colour, so only the outline and raised
    // tab mark the open page.
    setPageColours(RzPageControl1, colour, colour);
}

void Tfrm_main::tb_exitClick()
{
    // Options are written before close, and only on this path; closing the window another way goes
    // through closeEvent without writing them.
    WriteOptions();
    close();
}

void Tfrm_main::closeEvent(QCloseEvent* e)
{
    // FormClose runs guarded, so a failure while installing the launcher does not stop the window
    // from closing.
    Guarded([this] { FormClose(); });
    TformObject::closeEvent(e);
}

void Tfrm_main::FormClose()
{
    const std::string fresh = AppPath + kNewLauncherFile;
    // Nothing waits or moves unless the new launcher file is present.
    if (!vrn::platform::FileExists(fresh))
        return;
    // Gives the launcher that started the workbench time to end.
    vrn::platform::Sleep(500);
    // One rename installs the new launcher over the old one: at every moment one of them is
    // installed, and a refused rename leaves both as they were, for the next close to retry.
    // It is made executable first, so that the installed launcher always starts.
    vrn::platform::MoveProgramReplacing(fresh, AppPath + kLauncherFile);
}

void Tfrm_main::LoadCompanyList()
{
    CheckDatabaseFile();
    // The list is cut to one blank row first, so with no companies the grid keeps one row whose
    // empty code is what LoadCompanyStatements then loads.
    sg_stock->SetRowCount(1);
    sg_stock->SetCells(0, 0, QString());
    sg_stock->SetCells(1, 0, QString());
    // The current row is brought back to 0 so it stays inside the shortened grid.
    if (sg_stock->Row() > 0)
        sg_stock->SetRow(0);
    {
        // The database lives only in this block, so it is destroyed before the statements are
        // loaded at the end.
        vrn::platform::TSQLiteDatabase db(vrn::statements::DatabasePath(AppPath));
        // The group box's trimmed text selects the companies, so the filter follows the shown
        // entry rather than its index.
        const std::vector<vrn::statements::Company> companies = vrn::statements::StatementStore(db).Companies(
            vrn::platform::Trim(vrn_stockgroup->Text().toStdString()));
        vrn::statements::GridUpdateScope scope(*sg_stock);
        // With three companies, for example, the grid gets rows 0 to 2, names in column 0 and
        // codes in column 1; an empty result keeps the blank row set above.
        if (!companies.empty()) {
            sg_stock->SetRowCount(static_cast<int>(companies.size()));
            for (int row = 0; row < static_cast<int>(companies.size()); ++row) {
                sg_stock->SetCellText(0, row, companies[static_cast<size_t>(row)].name);
                sg_stock->SetCellText(1, row, companies[static_cast<size_t>(row)].code);
            }
        }
    }
    LoadCompanyStatements();
}

void Tfrm_main::sg_stockClick()
{
    LoadCompanyStatements();
}

void Tfrm_main::sg_stockSelectCell(int, int row, bool& canSelect)
{
    // The row is clamped to the last row: a request for row 5 in a grid of 3 rows stores 2.
    SelRowStock = std::min(row, sg_stock->RowCount() - 1);
    canSelect = true;
    // The whole grid is repainted, since DrawStockCell marks the selected row from SelRowStock and
    // the old row must lose its mark.
    sg_stock->Invalidate();
}

void Tfrm_main::sg_stockDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    vrn::statements::DrawStockCell(*sg_stock, col, row, canvas, rect, SelRowStock, OptionSkin);
}

void Tfrm_main::vrn_stockgroupChange()
{
    // Saved as the index's text; InitMainWindow reads it back with StrToInt at the next start.
    OptionGroup = std::to_string(vrn_stockgroup->ItemIndex());
    LoadCompanyList();
}

void Tfrm_main::vrn_data_typeChange()
{
    OptionDataType = std::to_string(vrn_data_type->ItemIndex());
    LoadCompanyStatements();
}

void Tfrm_main::vrn_data_dwChange()
{
    // Edited grids hold yuan; the box is disabled then, and a change by program keeps "元".
    if (anyGridInEditMode())
        vrn_data_dw->SetItemIndex(0);
    OptionDataDw = std::to_string(vrn_data_dw->ItemIndex());
    LoadCompanyStatements();
}

void Tfrm_main::RebuildChart()
{
    vrn::statements::RebuildChart(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);
}

void Tfrm_main::RzButton1Click()
{
    vrn::statements::ClearMarks(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);
}

void Tfrm_main::RzButton2Click()
{
    // The button and the chart panel are passed so the toggle can hide or show the chart and
    // change the button's caption together.
    vrn::statements::ToggleChartPanel(*RzButton2, *P_client_client_top, nullptr);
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
    // The code comes from column 1 of the current row, so all three loads use the same company.
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toStdString();
    // loading names the statement in progress; each assignment comes before its load, so on a
    // throw it holds the kind that failed.
    StatementKind loading = StatementKind::BalanceSheet;
    try {
        LoadBalanceSheet(code, vrn_data_type->Text(), *sg_balancesheet, vrn_data_dw->Text());
        loading = StatementKind::Income;
        LoadIncome(code, vrn_data_type->Text(), *sg_income, vrn_data_dw->Text());
        loading = StatementKind::Cashflow;
        LoadCashflow(code, vrn_data_type->Text(), *sg_cashflow, vrn_data_dw->Text());
    } catch (...) {
        // The statements after the failing one would still show the company chosen before,
        // under the new one's name, and save as that one: they are emptied instead.
        for (StatementKind later : vrn::statements::kAllKinds)
            if (static_cast<int>(later) > static_cast<int>(loading))
                clearStatementGrid(later);
        chartWhatIsShown();
        // The original exception is rethrown, so the caller's guard reports the load's failure
        // rather than any chart error.
        throw;
    }
    // The chart is rebuilt only after all three grids hold the new company.
    RebuildChart();
}

// After a failed load the chart still follows the grids, as far as their cells can be drawn:
// it never keeps a line of the company shown before. The load's own failure is the one
// reported.
void Tfrm_main::chartWhatIsShown() noexcept
{
    // noexcept holds because every exception is caught here; if even the tolerant rebuild fails,
    // all series are removed, leaving an empty chart rather than the previous company's lines.
    try {
        vrn::statements::RebuildChartSkippingBadRows(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);
    } catch (...) {
        Chart1->RemoveAllSeries();
    }
}

void Tfrm_main::clearStatementGrid(StatementKind kind)
{
    // The grid's source is reset, so nothing records the emptied grid as any company's statement.
    gridSources_[static_cast<size_t>(kind)] = GridSource{};
    // Cutting the columns back to the first date column leaves only the label columns and drops
    // every date and value.
    statementGrid(kind).SetColCount(vrn::statements::kFirstDateColumn);
    // A grid without dates has nothing to edit; one in edit mode can still be left.
    editButton(kind).setEnabled(inEditMode(kind));
}

void Tfrm_main::LoadBalanceSheet(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    loadStatementGrid(StatementKind::BalanceSheet, code, reportType, grid, unit);
}

void Tfrm_main::LoadIncome(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    loadStatementGrid(StatementKind::Income, code, reportType, grid, unit);
}

void Tfrm_main::LoadCashflow(
    const std::string& code, const QString& reportType, TStringGrid& grid, const QString& unit)
{
    loadStatementGrid(StatementKind::Cashflow, code, reportType, grid, unit);
}

void Tfrm_main::loadStatementGrid(StatementKind kind, const std::string& code, const QString& reportType,
    TStringGrid& grid, const QString& unit)
{
    // Only the form's own grid for that kind is tracked; a load into any other grid goes straight
    // to LoadStatement and records nothing.
    GridSource* source = &grid == &statementGrid(kind) ? &gridSources_[static_cast<size_t>(kind)] : nullptr;
    if (!source) {
        vrn::statements::LoadStatement(kind, AppPath, code, reportType, grid, unit, editButton(kind));
        return;
    }
    // Until the load has ended the grid holds no company's statement as a whole.
    *source = GridSource{};
    std::vector<std::string> storedDates;
    vrn::statements::LoadStatement(
        kind, AppPath, code, reportType, grid, unit, editButton(kind), &storedDates);
    source->complete = true;
    source->code = code;
    // The name is taken only while the list's current row still shows the loaded code; otherwise
    // it keeps the empty name the reset gave it.
    const int row = sg_stock->Row();
    if (sg_stock->Cells(1, row).toStdString() == code)
        source->name = sg_stock->Cells(0, row).toStdString();
    // The dates the loader read from storage are moved in last, once the load has ended without an
    // exception.
    source->storedDates = std::move(storedDates);
}
