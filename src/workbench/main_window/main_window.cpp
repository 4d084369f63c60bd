#include "workbench/main_window/main_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/gfx/resources.h"
#include "platform/ini/ini_file.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/shell.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/rz_label.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_chart.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_writer.h"

using vrn::platform::Guarded;
using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;

Tfrm_main* frm_main = nullptr;

namespace {

// Hover and click of an advertisement label, which as a plain label has no such signals.
class AdLabelEvents : public QObject {
public:
    AdLabelEvents(Tfrm_main& form, QObject* parent)
        : QObject(parent)
        , form_(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            Guarded([&] { form_.L_ad1MouseEnter(label); });
            break;
        case QEvent::Leave:
            Guarded([&] { form_.L_ad1MouseLeave(label); });
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                pressed_ = label;
            break;
        case QEvent::MouseButtonRelease: {
            // A click is a left press and release on the same label.
            const auto* e = static_cast<QMouseEvent*>(event);
            const bool click = e->button() == Qt::LeftButton && pressed_ == label
                && label->rect().contains(e->position().toPoint());
            if (e->button() == Qt::LeftButton)
                pressed_ = nullptr;
            if (click)
                Guarded([&] { form_.L_ad1Click(label); });
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    Tfrm_main& form_;
    QLabel* pressed_ = nullptr;
};

// The caption's right end stays 10 pixels from the strip's right end.
void alignAdLabel(QLabel* label)
{
    label->adjustSize();
    label->move(label->parentWidget()->width() - 10 - label->width(), label->y());
}

void setAdLabelColour(QLabel* label, const QString& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
}

} // namespace

namespace {

const QColor kDesignPanelColour(0xC2, 0xD5, 0xED);
const QColor kDesignPageColour(0x89, 0xCA, 0xF4);

// The decimal text of an option or a setting as an integer, as the run-time library reads
// it; anything else is a failure of the step.
int StrToInt(const std::string& text)
{
    const std::string_view t = vrn::platform::TrimView(text);
    int value = 0;
    const char* begin = t.data();
    if (!t.empty() && t.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw std::runtime_error("'" + text + "' is not a valid integer value");
    return value;
}

// Switching a timer on that already runs changes nothing, and a timer whose interval is 0
// (or less) never fires, where a Qt timer would fire at every pass of the event loop.
void SwitchTimerOn(QTimer& timer)
{
    if (timer.interval() > 0 && !timer.isActive())
        timer.start();
}

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString statementTitle(StatementKind kind)
{
    const std::string_view title = vrn::statements::StatementTitle(kind);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The edit button's caption in browse mode.
QString browseCaption(StatementKind kind)
{
    return q("修改") + statementTitle(kind);
}

void setPanelColour(QWidget* panel, const QColor& colour)
{
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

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
    auto* hint = new QLabel(q(vrn::statements::kStatementGridHint), strip);
    hint->setObjectName(QString::fromLatin1(hintName));
    hint->move(116, 12);
    hint->adjustSize();
    layout->addWidget(strip);
    return page;
}

} // namespace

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
    for (const auto& b : buttons) {
        auto* button = new QToolButton(ToolBar1);
        const QString name = QString::fromLatin1(b.name);
        button->setObjectName(name);
        button->setToolTip(q(b.hint));
        QPixmap picture;
        const QString resource = QStringLiteral("TOOLBAR") + QString::number(b.picture);
        if (vrn::platform::ResourceExists(resource))
            picture.loadFromData(vrn::platform::LoadResource(resource), "PNG");
        if (picture.isNull()) {
            button->setText(q(b.hint));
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
        if (name == QStringLiteral("tb_exit"))
            tb_exit = button;
    }
    connect(tb_exit, &QToolButton::clicked, this, [this] { Guarded([this] { tb_exitClick(); }); });
    connectToolbar();
    outer->addWidget(ToolBar1);

    // p_client: the company column on the left, the chart and statements on the right.
    auto* p_client = new QWidget(client);
    auto* clientLayout = new QHBoxLayout(p_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    outer->addWidget(p_client, 1);

    P_client_left = new QWidget(p_client);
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
    QStringList groups{q("全部")};
    for (int i = 1; i <= 9; ++i)
        groups << q("分组") + QString::number(i);
    vrn_stockgroup->SetItems(groups);
    panel2Layout->addWidget(Panel3);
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
    Splitter1->setSizes({243, 400});
    Splitter1->setStretchFactor(1, 1);

    Panel5 = new QWidget(lower);
    Panel5->setFixedHeight(33);
    auto* label4 = new QLabel(q("财报类型："), Panel5);
    label4->move(8, 9);
    vrn_data_type = new vrn::platform::TRzComboBox(Panel5);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->setGeometry(69, 4, 83, 25);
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
    btn_edit_balancesheet = new QPushButton(browseCaption(StatementKind::BalanceSheet));
    btn_edit_balancesheet->setObjectName(QStringLiteral("btn_edit_balancesheet"));
    btn_edit_income = new QPushButton(browseCaption(StatementKind::Income));
    btn_edit_income->setObjectName(QStringLiteral("btn_edit_income"));
    btn_edit_cashflow = new QPushButton(browseCaption(StatementKind::Cashflow));
    btn_edit_cashflow->setObjectName(QStringLiteral("btn_edit_cashflow"));

    RzPageControl1 = new QTabWidget(lower);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setTabPosition(QTabWidget::South);
    RzPageControl1->addTab(gridPage(sg_balancesheet, btn_edit_balancesheet, "Label5"),
        statementTitle(StatementKind::BalanceSheet));
    RzPageControl1->addTab(
        gridPage(sg_income, btn_edit_income, "Label2"), statementTitle(StatementKind::Income));
    RzPageControl1->addTab(
        gridPage(sg_cashflow, btn_edit_cashflow, "Label3"), statementTitle(StatementKind::Cashflow));
    setPageColours(RzPageControl1, kDesignPageColour, kDesignPanelColour);
    lowerLayout->addWidget(RzPageControl1, 1);

    Panel_bottom = new QWidget(client);
    Panel_bottom->setObjectName(QStringLiteral("Panel_bottom"));
    Panel_bottom->setFixedHeight(28);
    setPanelColour(Panel_bottom, kDesignPanelColour);
    RzLabel1 = new vrn::platform::TRzLabel(QStringLiteral("Vorlen"), Panel_bottom);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    QFont brand = font();
    brand.setPixelSize(19);
    RzLabel1->setFont(brand);
    RzLabel1->SetFontColor(QColor(0xFF, 0x00, 0x00));
    RzLabel1->adjustSize();
    RzLabel1->move(3, 4);
    // The two advertisement labels: the shown one at top 6, the other parked below the strip,
    // each holding its target as its hint text and right-aligned 10 pixels from the edge.
    const auto adLabel = [this](const char* name, const QString& caption, const QString& target, int top) {
        auto* label = new QLabel(caption, Panel_bottom);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty("hint", target);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));
        label->adjustSize();
        label->move(0, top);
        return label;
    };
    const QString http = QString::fromStdString(DefaultInterfaceHttp());
    const QString other = QString::fromStdString(OtherProductHttp());
    L_ad1 = adLabel("L_ad1", q("“Vorlen”软件网站：") + http, http, 6);
    L_ad2 = adLabel("L_ad2", q("“Tarnell”软件官方网站：") + other, other, 31);
    Panel_bottom->installEventFilter(this);
    outer->addWidget(Panel_bottom);

    Timer_ad = new QTimer(this);
    Timer_ad2 = new QTimer(this);
    Timer_ad2->setInterval(100);
    connect(Timer_ad, &QTimer::timeout, this, [this] { Guarded([this] { Timer_adTimer(); }); });
    connect(Timer_ad2, &QTimer::timeout, this, [this] { Guarded([this] { Timer_ad2Timer(); }); });
    auto* adEvents = new AdLabelEvents(*this, this);
    L_ad1->installEventFilter(adEvents);
    L_ad2->installEventFilter(adEvents);

    // Events.
    sg_stock->OnClick = [this] { sg_stockClick(); };
    sg_stock->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos) {
        sg_stockMouseDown(button, shift, pos.x(), pos.y());
    };
    if (auto* tb_stock = ToolBar1->findChild<QToolButton*>(QStringLiteral("tb_stock")))
        connect(tb_stock, &QToolButton::clicked, this, [this] { Guarded([this] { tb_stockClick(); }); });
    sg_stock->OnSelectCell = [this](int c, int r, bool& may) { sg_stockSelectCell(c, r, may); };
    sg_stock->OnDrawCell = [this](int c, int r, QPainter& p, const QRect& rect,
                               vrn::platform::TGridDrawState) { sg_stockDrawCell(c, r, p, rect); };
    const auto skin = [] { return OptionSkin; };
    const auto rebuild = [this] { RebuildChart(); };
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
    connect(btn_edit_balancesheet, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_balancesheetClick(); }); });
    connect(btn_edit_income, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_incomeClick(); }); });
    connect(btn_edit_cashflow, &QPushButton::clicked, this,
        [this] { Guarded([this] { btn_edit_cashflowClick(); }); });
}

bool Tfrm_main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel_bottom && event->type() == QEvent::Resize)
        for (QLabel* label : {L_ad1, L_ad2})
            label->move(Panel_bottom->width() - 10 - label->width(), label->y());
    return TformObject::eventFilter(watched, event);
}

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
        const vrn::platform::TIniSection ad = vrn::platform::TIniFile(settings).ReadSection("ad");
        Timer_ad->setInterval(StrToInt(ad.ReadString("time", "0")));
        AdList.Assign(StrToInt(ad.ReadString("count", "0")), ad);
    }
    if (!AdList.isEmpty()) {
        AdIndex = 0;
        SwitchTimerOn(*Timer_ad);
    }
    SysCommand(SC_MAXIMIZE);
}

void Tfrm_main::InitMainWindow()
{
    AdState = 1;
    AdList.clear();
    SelRowStock = SelRowBalance = SelRowIncome = SelRowCashflow = 0;
    AdIndex = 0;
    AppPath = GetAppPath();
    ReadInterfaceSettings();
    ReadOptions();
    vrn_stockgroup->SetItemIndex(StrToInt(OptionGroup));
    vrn_data_type->SetItemIndex(StrToInt(OptionDataType));
    vrn_data_dw->SetItemIndex(StrToInt(OptionDataDw));
    LayoutBalanceSheetGrid(*sg_balancesheet);
    LayoutIncomeGrid(*sg_income);
    LayoutCashflowGrid(*sg_cashflow);
}

bool Tfrm_main::CheckSingleInstance()
{
    using vrn::platform::InstanceLockState;
    const vrn::platform::InstanceLock lock = vrn::platform::AcquireSingleInstanceLock("Vorlen");
    if (lock.state == InstanceLockState::HeldElsewhere) {
        vrn::platform::MessageBox(
            this, q(kInstanceRunningText), QString(), vrn::platform::MB_ICONINFORMATION);
        return false;
    }
    // Without a lock nothing says that another instance runs: a lock that cannot be made
    // must not keep the user out of the program.
    if (lock.state == InstanceLockState::Failed) {
        std::string reason = lock.error;
        std::replace_if(
            reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        std::fprintf(stderr, "vrn_main: starting without the single-instance lock: %s\n", reason.c_str());
    }
    return true;
}

void Tfrm_main::showEvent(QShowEvent* e)
{
    TformObject::showEvent(e);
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
    ApplySkinColors();
}

void Tfrm_main::ApplySkinColors()
{
    QColor colour;
    if (!SkinPanelColor(OptionSkin, colour))
        return;
    setPanelColour(Panel_bottom, colour);
    setPanelColour(Panel1, colour);
    setPageColours(RzPageControl1, colour, colour);
}

void Tfrm_main::tb_exitClick()
{
    WriteOptions();
    close();
}

void Tfrm_main::closeEvent(QCloseEvent* e)
{
    Guarded([this] { FormClose(); });
    TformObject::closeEvent(e);
}

void Tfrm_main::FormClose()
{
    const std::string fresh = AppPath + kNewLauncherFile;
    if (!vrn::platform::FileExists(fresh))
        return;
    // Gives the launcher that started the workbench time to end.
    vrn::platform::Sleep(500);
    // One rename installs the new launcher over the old one: at every moment one of them is
    // installed, and a refused rename leaves both as they were, for the next close to retry.
    vrn::platform::MoveFileReplacing(fresh, AppPath + kLauncherFile);
}

void Tfrm_main::LoadCompanyList()
{
    CheckDatabaseFile();
    sg_stock->SetRowCount(1);
    sg_stock->SetCells(0, 0, QString());
    sg_stock->SetCells(1, 0, QString());
    if (sg_stock->Row() > 0)
        sg_stock->SetRow(0);
    {
        vrn::platform::TSQLiteDatabase db(vrn::statements::DatabasePath(AppPath));
        const std::vector<vrn::statements::Company> companies = vrn::statements::StatementStore(db).Companies(
            vrn::platform::Trim(vrn_stockgroup->Text().toStdString()));
        vrn::statements::GridUpdateScope scope(*sg_stock);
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
    Chart1->RemoveAllSeries();
    RebuildChart();
}

void Tfrm_main::sg_stockSelectCell(int, int row, bool& canSelect)
{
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
    OptionGroup = std::to_string(vrn_stockgroup->ItemIndex());
    LoadCompanyList();
}

void Tfrm_main::vrn_data_typeChange()
{
    OptionDataType = std::to_string(vrn_data_type->ItemIndex());
    LoadCompanyStatements();
    Chart1->RemoveAllSeries();
    RebuildChart();
}

void Tfrm_main::vrn_data_dwChange()
{
    // Edited grids hold yuan; the box is disabled then, and a change by program keeps "元".
    if (anyGridInEditMode())
        vrn_data_dw->SetItemIndex(0);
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
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toStdString();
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
        throw;
    }
}

void Tfrm_main::clearStatementGrid(StatementKind kind)
{
    gridSources_[static_cast<size_t>(kind)] = GridSource{};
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
    const int row = sg_stock->Row();
    if (sg_stock->Cells(1, row).toStdString() == code)
        source->name = sg_stock->Cells(0, row).toStdString();
    source->storedDates = std::move(storedDates);
}

vrn::platform::TSQLiteDatabase& Tfrm_main::requireDb()
{
    if (!Db)
        throw std::logic_error("No database connection is open");
    return *Db;
}

void Tfrm_main::InsertBalanceSheetColumn(TStringGrid& grid, int column, const std::string& code,
    const std::string& name, const std::string& period, const std::string& group)
{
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

// --- Edit mode and saving ---------------------------------------------------------------

namespace {

const char* const kEditModeCaption = "返回浏览模式";
const char* const kIncompleteGridText
    = "表格中的报表没有完整载入，不能保存。请重新选择企业，载入报表后再修改。";

QString saveQuestion(StatementKind kind)
{
    return q("确定要用修改后") + statementTitle(kind) + q("数据覆盖原有数据？");
}

QString savedNotice(StatementKind kind)
{
    return statementTitle(kind) + q("修改成功！");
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
    throw std::invalid_argument("unknown statement kind");
}

bool Tfrm_main::inEditMode(StatementKind kind) const
{
    return editButton(kind).text() == q(kEditModeCaption);
}

bool Tfrm_main::anyGridInEditMode() const
{
    for (StatementKind k : vrn::statements::kAllKinds)
        if (inEditMode(k))
            return true;
    return false;
}

void Tfrm_main::editButtonClick(StatementKind kind)
{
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
    editButton(kind).setText(q(kEditModeCaption));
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
    vrn_data_dw->setEnabled(!anyGridInEditMode());
}

void Tfrm_main::saveEdits(StatementKind kind)
{
    TStringGrid& grid = statementGrid(kind);
    // A cell still open in the editor counts as typed.
    grid.HideEditor();
    const std::string code = sg_stock->Cells(1, sg_stock->Row()).toStdString();
    if (vrn::platform::TrimView(code).empty())
        return;
    const int answer = vrn::platform::MessageBox(nullptr, saveQuestion(kind), q("保存确认"),
        vrn::platform::MB_YESNOCANCEL | vrn::platform::MB_ICONQUESTION | vrn::platform::MB_SYSTEMMODAL);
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
    if (answer != vrn::platform::IDYES)
        return;
    const GridSource& source = gridSources_[static_cast<size_t>(kind)];
    if (!source.complete
        || source.storedDates.size()
            != static_cast<size_t>(grid.ColCount() - vrn::statements::kFirstDateColumn))
        throw std::runtime_error(kIncompleteGridText);
    replaceStoredRows(kind, source);
    leaveEditMode(kind);
    vrn::platform::MessageBox(nullptr, savedNotice(kind), q(vrn::statements::kNoticeCaption),
        vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

// Every date column shown is replaced in one transaction; a failure at any step rolls all of
// it back.
void Tfrm_main::replaceStoredRows(StatementKind kind, const GridSource& source)
{
    TStringGrid& grid = statementGrid(kind);
    std::vector<vrn::statements::LoadedDate> dates;
    for (int c = vrn::statements::kFirstDateColumn; c < grid.ColCount(); ++c)
        dates.push_back({source.storedDates[static_cast<size_t>(c - vrn::statements::kFirstDateColumn)],
            vrn::platform::Trim(grid.Cells(c, 0).toStdString())});
    const std::string& code = source.code;
    const vrn::platform::TSQLiteScopedConnection db(Db, vrn::statements::DatabasePath(AppPath));
    vrn::statements::StatementStore(*db).ReplaceLoadedRows(
        kind, code, source.name, dates, [&](std::size_t index, const vrn::statements::RowKeys& keys) {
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

// The next entry scrolls in from below: written into the label parked below the strip.
void Tfrm_main::Timer_adTimer()
{
    Timer_ad->stop();
    if (AdList.isEmpty())
        return;
    if (AdIndex < 0 || AdIndex >= AdList.size())
        AdIndex = 0;
    QLabel* incoming = AdState == 1 ? L_ad2 : L_ad1;
    const QString entry = AdList[AdIndex];
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    incoming->setText(bar < 0 ? QString() : entry.left(bar));
    incoming->setProperty("hint", bar < 0 ? entry : entry.mid(bar + 1));
    setAdLabelColour(incoming,
        incoming->text().startsWith(QStringLiteral("【")) ? QStringLiteral("#FF0000")
                                                          : QStringLiteral("#808080"));
    alignAdLabel(incoming);
    AdIndex = AdIndex == AdList.size() - 1 ? 0 : AdIndex + 1;
    // A scroll under way goes on at its own pace; the next entry one full interval later.
    SwitchTimerOn(*Timer_ad2);
    SwitchTimerOn(*Timer_ad);
}

// One step of the scroll: both labels move up 5 pixels, 30 apart, until the incoming one
// reaches the top; the outgoing one is then parked below the strip.
void Tfrm_main::Timer_ad2Timer()
{
    QLabel* incoming = AdState == 1 ? L_ad2 : L_ad1;
    QLabel* outgoing = AdState == 1 ? L_ad1 : L_ad2;
    if (incoming->y() <= 10) {
        outgoing->move(outgoing->x(), incoming->y() + 30);
        Timer_ad2->stop();
        AdState = AdState == 1 ? 2 : 1;
        return;
    }
    outgoing->move(outgoing->x(), outgoing->y() - 5);
    incoming->move(incoming->x(), outgoing->y() + 30);
}

void Tfrm_main::L_ad1Click(QLabel* Sender)
{
    const std::string target = Sender->property("hint").toString().toStdString();
    vrn::platform::ShellOpen(this, QString::fromStdString(vrn::platform::Trim(target)));
}

// Resting on a label holds the rotation; a scroll under way still finishes.
void Tfrm_main::L_ad1MouseEnter(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(true);
    Sender->setFont(f);
    Timer_ad->stop();
}

void Tfrm_main::L_ad1MouseLeave(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(false);
    Sender->setFont(f);
    if (!AdList.isEmpty())
        SwitchTimerOn(*Timer_ad);
}
