/*
 * Builds and runs the main window. A toolbar sits on top, with a company list on the left filtered
 * by group. On the right is a chart above three statement grids on tabs, with filters for report
 * type and currency unit. FormCreate reads options, lays out the grids, refuses a second instance,
 * loads the company list and the ad texts from the settings file, then maximises. Choosing a
 * company, group, type or unit reloads the three statements through LoadCompanyStatements. Closing
 * swaps in a waiting launcher file.
 */
#include "workbench/main_window/Uvrn_main.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>

#include "platform/ini/ini_file.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "workbench/settings/Uvrn_pub.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_chart.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"

using vrn::platform::Guarded;
using vrn::platform::SqlValue;
using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;

// Set by the constructor and cleared by the destructor, but only while it still points at that
// window.
Tfrm_main* frm_main = nullptr;

namespace {

// Colours used while building; ApplySkinColors replaces them once a known skin is read. They equal
// the colours of skins "1" and "2" in SkinPanelColor.
const QColor kDesignPanelColour(0xC2, 0xD5, 0xED);
const QColor kDesignPageColour(0x89, 0xCA, 0xF4);

// The decimal text of an option or a setting as an integer, as the run-time library reads
// it; anything else is a failure of the step.
int StrToInt(const std::string& text)
{
    const std::string_view t = vrn::platform::TrimView(text);
    int value = 0;
    const char* begin = t.data();
    // from_chars rejects a leading '+', so it is skipped here; surrounding blanks were trimmed
    // first. Examples: " 12 " gives 12 and "+5" gives 5, while "", "1a" and "+" all throw.
    if (!t.empty() && t.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw std::runtime_error("'" + text + "' is not a valid integer value");
    return value;
}

// Turns a UTF-8 literal into a QString.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void setPanelColour(QWidget* panel, const QColor& colour)
{
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

// The pane and the selected tab get the page colour; unselected tabs get the tabs colour.
void setPageColours(QTabWidget* pages, const QColor& page, const QColor& tabs)
{
    pages->setStyleSheet(QStringLiteral("QTabWidget::pane { background: %1; border: 0; }"
                                        "QTabBar::tab { background: %2; padding: 4px 12px; }"
                                        "QTabBar::tab:selected { background: %1; }")
                             .arg(page.name(), tabs.name()));
}

// Stacks the grid, which stretches, above a 39-pixel strip holding the page's edit button and a
// hint label. The page has no parent until addTab takes it.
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
    auto* hint
        = new QLabel(q("双击表格中数据行，可以将该行数据放入图形中分析，再次双击则从图形中去除。"), strip);
    hint->setObjectName(QString::fromLatin1(hintName));
    hint->move(116, 12);
    hint->adjustSize();
    layout->addWidget(strip);
    return page;
}

} // namespace

// Skins "1", "2" and "3" set colour and return true. Any other text leaves colour untouched and
// returns false.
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
    // Set before building and FormCreate, so code run from FormCreate can already reach the window
    // through frm_main.
    frm_main = this;
    buildControls();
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

    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(56);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: 0; background: transparent; }"));
    // Ten buttons. Only tb_exit gets a handler in this file.
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {{"tb_input", "财报数据导入"}, {"tb_how", "财报数据录入"}, {"tb_stock", "企业管理"},
        {"tb_guide", "向导模板分析"}, {"tb_model", "专项指标分析"}, {"tb_compare", "企业对比分析"},
        {"tb_scan", "财报智能扫描"}, {"tb_skin", "主题皮肤"}, {"tb_web", "关于"}, {"tb_exit", "关闭退出"}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(q(b.hint));
        button->setText(q(b.hint));
        button->setFixedSize(70, 56);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        QAction* action = ToolBar1->addWidget(button);
        // A widget added to a toolbar is hidden through its action; tb_scan stays in the bar but
        // is not shown.
        if (QString::fromLatin1(b.name) == QStringLiteral("tb_scan"))
            action->setVisible(false);
        if (QString::fromLatin1(b.name) == QStringLiteral("tb_exit"))
            tb_exit = button;
    }
    // tb_exit is assigned inside the loop, so the connection must come after it.
    connect(tb_exit, &QToolButton::clicked, this, [this] { Guarded([this] { tb_exitClick(); }); });
    outer->addWidget(ToolBar1);

    // p_client: the company column on the left, the chart and statements on the right.
    auto* p_client = new QWidget(client);
    auto* clientLayout = new QHBoxLayout(p_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    outer->addWidget(p_client, 1);

    P_client_left = new QWidget(p_client);
    // The 127-pixel column holds the list panel and the 5-pixel divider Panel1.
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
    Label1 = new QLabel(q("企业分组："), Panel3);
    Label1->move(3, 9);
    vrn_stockgroup = new vrn::platform::TRzComboBox(Panel3);
    vrn_stockgroup->setObjectName(QStringLiteral("vrn_stockgroup"));
    vrn_stockgroup->setGeometry(61, 5, 61, 25);
    // The same ten items as the group dialog. The index is the group number, and OptionGroup
    // stores the index as text.
    QStringList groups{q("全部")};
    for (int i = 1; i <= 9; ++i)
        groups << q("分组") + QString::number(i);
    vrn_stockgroup->SetItems(groups);
    panel2Layout->addWidget(Panel3);
    sg_stock = new TStringGrid(Panel2);
    sg_stock->setObjectName(QStringLiteral("sg_stock"));
    // Column 0 holds the company name and column 1 the code, as filled by LoadCompanyList. Rows
    // are selected whole, and cells are drawn by sg_stockDrawCell.
    sg_stock->SetColCount(2);
    sg_stock->SetRowCount(1);
    sg_stock->SetFixedRows(0);
    sg_stock->SetFixedCols(0);
    sg_stock->SetRowSelect(true);
    sg_stock->SetGridLineWidth(0);
    sg_stock->SetDefaultColWidth(100);
    sg_stock->SetDefaultRowHeight(20);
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

    auto* P_client_client = new QWidget(p_client);
    auto* rightLayout = new QVBoxLayout(P_client_client);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    clientLayout->addWidget(P_client_client, 1);

    // Chart on top, filters and statement tabs below. The lower pane starts at 400 and takes all
    // extra height.
    Splitter1 = new QSplitter(Qt::Vertical, P_client_client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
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
    Splitter1->setSizes({243, 400});
    Splitter1->setStretchFactor(1, 1);

    Panel5 = new QWidget(lower);
    Panel5->setFixedHeight(33);
    auto* label4 = new QLabel(q("财报类型："), Panel5);
    label4->move(8, 9);
    vrn_data_type = new vrn::platform::TRzComboBox(Panel5);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->setGeometry(69, 4, 83, 25);
    // The item index goes into OptionDataType; the item text goes to the statement loaders.
    vrn_data_type->SetItems({q("全部"), q("一季报"), q("半年报"), q("三季报"), q("年报")});
    auto* label6 = new QLabel(q("货币单位："), Panel5);
    label6->move(160, 9);
    vrn_data_dw = new vrn::platform::TRzComboBox(Panel5);
    vrn_data_dw->setObjectName(QStringLiteral("vrn_data_dw"));
    vrn_data_dw->setGeometry(221, 4, 59, 25);
    vrn_data_dw->SetItems({q("元"), q("万元")});
    RzButton1 = new QPushButton(q("清除选择"), Panel5);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setGeometry(284, 3, 74, 27);
    // Starts with the caption for hiding the chart; ToggleChartPanel switches it.
    RzButton2 = new QPushButton(q(vrn::statements::kHideChartCaption), Panel5);
    RzButton2->setObjectName(QStringLiteral("RzButton2"));
    RzButton2->setGeometry(360, 3, 74, 27);
    rz_edithint = new QLabel(q("当前表格处于编辑状态"), Panel5);
    rz_edithint->setObjectName(QStringLiteral("rz_edithint"));
    rz_edithint->setStyleSheet(QStringLiteral("color: red;"));
    rz_edithint->move(440, 7);
    rz_edithint->hide();
    lowerLayout->addWidget(Panel5);

    sg_balancesheet = new TStringGrid;
    sg_balancesheet->setObjectName(QStringLiteral("sg_balancesheet"));
    sg_income = new TStringGrid;
    sg_income->setObjectName(QStringLiteral("sg_income"));
    sg_cashflow = new TStringGrid;
    sg_cashflow->setObjectName(QStringLiteral("sg_cashflow"));
    // Column 0 is a fixed 180-pixel header column and row 0 is fixed.
    for (TStringGrid* g : {sg_balancesheet, sg_income, sg_cashflow}) {
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultRowHeight(22);
        g->SetColWidths(0, 180);
    }
    btn_edit_balancesheet = new QPushButton(q("修改资产负债表"));
    btn_edit_balancesheet->setObjectName(QStringLiteral("btn_edit_balancesheet"));
    btn_edit_income = new QPushButton(q("修改利润表"));
    btn_edit_income->setObjectName(QStringLiteral("btn_edit_income"));
    btn_edit_cashflow = new QPushButton(q("修改现金流量表"));
    btn_edit_cashflow->setObjectName(QStringLiteral("btn_edit_cashflow"));

    RzPageControl1 = new QTabWidget(lower);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setTabPosition(QTabWidget::South);
    RzPageControl1->addTab(gridPage(sg_balancesheet, btn_edit_balancesheet, "Label5"), q("资产负债表"));
    RzPageControl1->addTab(gridPage(sg_income, btn_edit_income, "Label2"), q("利润表"));
    RzPageControl1->addTab(gridPage(sg_cashflow, btn_edit_cashflow, "Label3"), q("现金流量表"));
    setPageColours(RzPageControl1, kDesignPageColour, kDesignPanelColour);
    lowerLayout->addWidget(RzPageControl1, 1);

    Panel_bottom = new QWidget(client);
    Panel_bottom->setObjectName(QStringLiteral("Panel_bottom"));
    Panel_bottom->setFixedHeight(28);
    setPanelColour(Panel_bottom, kDesignPanelColour);
    RzLabel1 = new QLabel(QStringLiteral("Vorlen"), Panel_bottom);
    QFont brand = font();
    brand.setPixelSize(19);
    RzLabel1->setFont(brand);
    RzLabel1->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    RzLabel1->move(3, 4);
    L_ad1 = new QLabel(Panel_bottom);
    L_ad1->setObjectName(QStringLiteral("L_ad1"));
    L_ad1->move(120, 7);
    L_ad2 = new QLabel(Panel_bottom);
    L_ad2->setObjectName(QStringLiteral("L_ad2"));
    L_ad2->move(120, 7);
    L_ad2->hide();
    outer->addWidget(Panel_bottom);

    Timer_ad = new QTimer(this);
    Timer_ad2 = new QTimer(this);
    Timer_ad2->setInterval(100);

    // Events.
    sg_stock->OnClick = [this] { sg_stockClick(); };
    sg_stock->OnSelectCell = [this](int c, int r, bool& may) { sg_stockSelectCell(c, r, may); };
    sg_stock->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                               vrn::platform::TGridDrawState) { sg_stockDrawCell(c, r, p, rect); };
    // Reads OptionSkin at call time, so the grids see the current skin whenever it changes.
    const auto skin = [] { return OptionSkin; };
    const auto rebuild = [this] { RebuildChart(); };
    // Pairs each grid with its kind, its selected-row field and its edit button. The binding keeps
    // a pointer to the member field, so the row it writes is the window's own.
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
        vrn::statements::BindStatementGrid(*grid, rest.first, *rest.second.first, skin, editMode, rebuild);
    }
    vrn_stockgroup->OnChange = [this] { vrn_stockgroupChange(); };
    vrn_data_type->OnChange = [this] { vrn_data_typeChange(); };
    vrn_data_dw->OnChange = [this] { vrn_data_dwChange(); };
    connect(RzButton1, &QPushButton::clicked, this, [this] { Guarded([this] { RzButton1Click(); }); });
    connect(RzButton2, &QPushButton::clicked, this, [this] { Guarded([this] { RzButton2Click(); }); });
}

// Order matters. Options and AppPath come before the single-instance check, and the company list
// comes before the ad settings. A second instance terminates the application and exits the process
// with code 0.
void Tfrm_main::FormCreate()
{
    TformObject::FormCreate();
    InitMainWindow();
    vrn::platform::SetApplicationTitle(QStringLiteral("Vorlen"));
    if (!CheckSingleInstance()) {
        vrn::platform::TerminateApplication();
        vrn::platform::ExitProcess(0);
    }
    LoadCompanyList();
    const std::string settings = AppPath + kSettingsFileName;
    if (vrn::platform::FileExists(settings)) {
        const vrn::platform::TIniFile ini(settings);
        // Reads the [ad] section: time is the timer interval, count is the number of entries, and
        // the keys "1" to count are the texts. Example: count "2" reads keys "1" and "2". A
        // non-decimal value throws from StrToInt.
        Timer_ad->setInterval(StrToInt(ini.ReadString("ad", "time", "0")));
        const int count = StrToInt(ini.ReadString("ad", "count", "0"));
        for (int i = 1; i <= count; ++i)
            AdList << QString::fromStdString(ini.ReadString("ad", std::to_string(i), ""));
    }
    // Without a settings file or any ad entry, the ad timer never starts.
    if (!AdList.isEmpty()) {
        AdIndex = 0;
        Timer_ad->start();
    }
    SysCommand(SC_MAXIMIZE);
}

void Tfrm_main::InitMainWindow()
{
    AdState = 1;
    AdList.clear();
    SelRowStock = SelRowBalance = SelRowIncome = SelRowCashflow = 0;
    AdIndex = 0;
    // AppPath is set before the settings and options are read.
    AppPath = GetAppPath();
    ReadInterfaceSettings();
    ReadOptions();
    // The options hold item indexes as decimal text; StrToInt throws if one is not.
    vrn_stockgroup->SetItemIndex(StrToInt(OptionGroup));
    vrn_data_type->SetItemIndex(StrToInt(OptionDataType));
    vrn_data_dw->SetItemIndex(StrToInt(OptionDataDw));
    LayoutBalanceSheetGrid(*sg_balancesheet);
    LayoutIncomeGrid(*sg_income);
    LayoutCashflowGrid(*sg_cashflow);
}

bool Tfrm_main::CheckSingleInstance()
{
    // Only the holder of the "Vorlen" lock continues. Otherwise a message with an empty caption is
    // shown and false is returned.
    if (vrn::platform::AcquireSingleInstanceLock("Vorlen"))
        return true;
    vrn::platform::MessageBox(this, q(kInstanceRunningText), QString(), vrn::platform::MB_ICONINFORMATION);
    return false;
}

void Tfrm_main::showEvent(QShowEvent* e)
{
    TformObject::showEvent(e);
    // shown_ makes FormShow run on the first show only, whatever the event's source.
    if (shown_)
        return;
    shown_ = true;
    Guarded([this] { FormShow(); });
}

void Tfrm_main::FormShow()
{
    // Without a non-blank first command-line parameter the application is terminated, and the skin
    // colours are not applied.
    if (vrn::platform::Trim(vrn::platform::ParamStr(1)).empty()) {
        vrn::platform::TerminateApplication();
        return;
    }
    ApplySkinColors();
}

void Tfrm_main::ApplySkinColors()
{
    QColor colour;
    // An unknown skin keeps the design colours set in buildControls.
    if (!SkinPanelColor(OptionSkin, colour))
        return;
    setPanelColour(Panel_bottom, colour);
    setPanelColour(Panel1, colour);
    setPageColours(RzPageControl1, colour, colour);
}

void Tfrm_main::tb_exitClick()
{
    // Options are written here before closing; FormClose does not write them.
    WriteOptions();
    close();
}

void Tfrm_main::closeEvent(QCloseEvent* e)
{
    // FormClose runs before the base close handling.
    Guarded([this] { FormClose(); });
    TformObject::closeEvent(e);
}

void Tfrm_main::FormClose()
{
    const std::string fresh = AppPath + kNewLauncherFile;
    const std::string installed = AppPath + kLauncherFile;
    // Only a waiting new launcher file triggers the swap. The installed file is deleted, then
    // after 500 ms the new file is moved into its name without replacing.
    if (!vrn::platform::FileExists(fresh))
        return;
    if (vrn::platform::FileExists(installed))
        vrn::platform::DeleteFile(installed);
    vrn::platform::Sleep(500);
    vrn::platform::MoveFileNoReplace(fresh, installed);
}

void Tfrm_main::LoadCompanyList()
{
    CheckDatabaseFile();
    // Resets the list to one blank row at row 0, so a query with no rows leaves one empty row
    // whose code is empty text.
    sg_stock->SetRowCount(1);
    sg_stock->SetCells(0, 0, QString());
    sg_stock->SetCells(1, 0, QString());
    if (sg_stock->Row() > 0)
        sg_stock->SetRow(0);
    {
        vrn::platform::TSQLiteDatabase db(vrn::statements::DatabasePath(AppPath));
        const std::string group = vrn::platform::Trim(vrn_stockgroup->Text().toStdString());
        // Each table's covering index yields its distinct pairs already grouped.
        static const std::string all = [] {
            std::string sql;
            for (StatementKind k : vrn::statements::kAllKinds) {
                if (!sql.empty())
                    sql += " UNION ";
                sql += "SELECT \"股票代码\", \"股票名称\" FROM "
                    + vrn::platform::QuoteIdent(vrn::statements::TableName(k))
                    + " GROUP BY \"股票代码\", \"股票名称\"";
            }
            return sql;
        }();
        // Built once per process, like the unfiltered query. UNION drops pairs repeated across the
        // tables, so a company stored in several tables appears once; ?1 is bound to the group's
        // text.
        static const std::string ofGroup = [] {
            std::string sql;
            for (StatementKind k : vrn::statements::kAllKinds) {
                if (!sql.empty())
                    sql += " UNION ";
                sql += "SELECT \"股票代码\", \"股票名称\" FROM "
                    + vrn::platform::QuoteIdent(vrn::statements::TableName(k))
                    + " WHERE \"分组\" = ?1 GROUP BY \"股票代码\", \"股票名称\"";
            }
            return sql;
        }();
        // Example: "全部" runs the unfiltered query, while "分组3" runs the filtered one with "分组3"
        // bound.
        vrn::platform::TSQLiteTable table
            = group == "全部" ? db.GetTable(all) : db.GetTable(ofGroup, {SqlValue(group)});
        vrn::statements::GridUpdateScope scope(*sg_stock);
        if (!table.Eof()) {
            const int code = table.FieldIndex("股票代码");
            const int name = table.FieldIndex("股票名称");
            sg_stock->SetRowCount(table.Count());
            for (int row = 0; !table.Eof(); table.Next(), ++row) {
                const auto n = table.FieldAsString(name);
                const auto c = table.FieldAsString(code);
                // Explicit sizes make the conversion use exactly the field's bytes.
                sg_stock->SetCells(0, row, QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size())));
                sg_stock->SetCells(1, row, QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size())));
            }
        }
    }
    // The database closes with the block above, before the statements are loaded.
    LoadCompanyStatements();
}

void Tfrm_main::sg_stockClick()
{
    LoadCompanyStatements();
    // Reloads the selected company's statements, clears every chart series, then rebuilds the
    // chart from the grids.
    Chart1->RemoveAllSeries();
    RebuildChart();
}

void Tfrm_main::sg_stockSelectCell(int, int row, bool& canSelect)
{
    // Clamps the row to the last row and redraws the list, since the highlight comes from
    // SelRowStock.
    SelRowStock = std::min(row, sg_stock->RowCount() - 1);
    canSelect = true;
    sg_stock->Invalidate();
}

void Tfrm_main::sg_stockDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    vrn::statements::DrawStockCell(*sg_stock, col, row, canvas, rect, SelRowStock, OptionSkin);
}

void Tfrm_main::vrn_stockgroupChange()
{
    // Stores the index as text and reloads the list, which in turn reloads the statements.
    OptionGroup = std::to_string(vrn_stockgroup->ItemIndex());
    LoadCompanyList();
}

void Tfrm_main::vrn_data_typeChange()
{
    // Like the unit handler: stores the index, reloads the statements, clears the chart and
    // rebuilds it.
    OptionDataType = std::to_string(vrn_data_type->ItemIndex());
    LoadCompanyStatements();
    Chart1->RemoveAllSeries();
    RebuildChart();
}

void Tfrm_main::vrn_data_dwChange()
{
    OptionDataDw = std::to_string(vrn_data_dw->ItemIndex());
    LoadCompanyStatements();
    Chart1->RemoveAllSeries();
    RebuildChart();
}

void Tfrm_main::RebuildChart()
{
    vrn::statements::RebuildChart(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);
}

void Tfrm_main::RzButton1Click()
{
    // Clears the marks on the chart and on the three grids together.
    vrn::statements::ClearMarks(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);
}

void Tfrm_main::RzButton2Click()
{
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
    // The code comes from column 1 of the current row; an empty list row gives an empty code. Each
    // loader receives the filter texts and its own edit button.
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toStdString();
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
