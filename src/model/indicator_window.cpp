/*
 * Builds and runs the indicator window. It holds a one-row indicator list, a bar chart, a
 * report-type box with a description memo, and a two-row value grid with one column per report
 * date. A click on the list, a change of report type, or a show made by the program each run
 * sg_modelClick, which fills the memo and calls CalcIndicator. CalcIndicator clears the grid,
 * streams the company name into the title and each date's point into a grid column, widens the
 * columns and rebuilds the chart. The chart reads its values back from the grid's text, so the
 * grid is their only store.
 */
#include "model/indicator_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "model/indicator_computation.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/chart.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/grid_look.h"
#include "platform/ui/rz_label.h"
#include "platform/ui/string_grid.h"
#include "workbench/statements/statement_database.h"

using vrn::platform::Guarded;
using vrn::platform::PaintGridCell;
using vrn::platform::TBarSeries;
using vrn::platform::TChart;
using vrn::platform::TRzComboBox;
using vrn::platform::TStringGrid;
using vrn::platform::Utf8ToQString;

namespace {

std::string trimmed(const QString& s)
{
    return vrn::platform::Trim(s.toStdString());
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(Utf8ToQString(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

Tfrm_model::Tfrm_model(QWidget* parent)
    : TformObject(parent)
{
    // The controls must exist before FormCreate, which writes the indicator name into sg_model; it
    // runs through Guarded like the show and button handlers.
    buildControls();
    Guarded([this] { FormCreate(); });
}

Tfrm_model::~Tfrm_model() = default;

void Tfrm_model::buildControls()
{
    setObjectName(QStringLiteral("frm_model"));
    setWindowTitle(QStringLiteral("专项指标分析"));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    resize(1000, 700);
    // Called after resize, so rect() already has the final 1000 by 700 size when the window is
    // centred on the available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QWidget* client = ClientArea();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_top = new QWidget(client);
    Panel_top->setObjectName(QStringLiteral("Panel_top"));
    Panel_top->setFixedHeight(41);
    auto* top = new QHBoxLayout(Panel_top);
    top->setContentsMargins(10, 0, 10, 0);
    label_title = label(Panel_top, "label_title", "当前股票：");
    top->addWidget(label_title, 1);
    outer->addWidget(Panel_top);

    // Collapsing is off, so neither the list on the left nor Splitter2 on the right can be dragged
    // down to nothing.
    Splitter1 = new QSplitter(Qt::Horizontal, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    outer->addWidget(Splitter1, 1);

    buildIndicatorPanes();
    buildBottomPanel(client, outer);
    connectControls();
}

// The indicator list on the left; the chart over the data panel and the value grid on the right.
void Tfrm_model::buildIndicatorPanes()
{
    sg_model = new TStringGrid(Splitter1);
    vrn::platform::StylePlainGrid(sg_model, "sg_model");
    sg_model->SetRowCount(1);
    sg_model->SetColCount(1);
    sg_model->SetFixedRows(0);
    sg_model->SetFixedCols(0);
    sg_model->SetDefaultColWidth(220);
    Splitter1->addWidget(sg_model);

    Splitter2 = new QSplitter(Qt::Vertical, Splitter1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    Splitter1->addWidget(Splitter2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The stretch factors let only the right pane grow on resize; the width of 220 matches the
    // list's column width.
    Splitter1->setSizes({220, 780});

    Chart1 = new TChart(Splitter2);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetTitleVisible(false);
    Chart1->SetLegendVisible(true);
    Splitter2->addWidget(Chart1);

    auto* lower = new QWidget(Splitter2);
    lower->setObjectName(QStringLiteral("Panel_lower"));
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    Splitter2->addWidget(lower);
    // Only the chart grows vertically; the data panel (88) and the value grid (58) have fixed
    // heights.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    buildDataPanel(lower, lowerLayout);
}

// The period box, the progress bar and the memo over the value grid.
void Tfrm_model::buildDataPanel(QWidget* lower, QVBoxLayout* lowerLayout)
{
    Panel_data = new QWidget(lower);
    Panel_data->setObjectName(QStringLiteral("Panel_data"));
    Panel_data->setFixedHeight(88);
    auto* dataLayout = new QVBoxLayout(Panel_data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->setSpacing(0);
    auto* strip = new QWidget(Panel_data);
    strip->setFixedHeight(32);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 0, 6, 0);
    RzLabel1 = label(strip, "RzLabel1", "财报类型：");
    vrn_data_type = new TRzComboBox(strip);
    vrn_data_type->setObjectName(QStringLiteral("vrn_data_type"));
    vrn_data_type->SetItems({QStringLiteral("全部"), QStringLiteral("一季报"), QStringLiteral("半年报"),
        QStringLiteral("三季报"), QStringLiteral("年报")});
    // Starts on index 4, the last item, so the first computation uses that report type and not the
    // first, all-types item.
    vrn_data_type->SetItemIndex(4);
    RzLabel2 = label(strip, "RzLabel2", "指标计算进度：");
    RzProgressStatus1 = new QProgressBar(strip);
    RzProgressStatus1->setObjectName(QStringLiteral("RzProgressStatus1"));
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setValue(0);
    stripLayout->addWidget(RzLabel1);
    stripLayout->addWidget(vrn_data_type);
    stripLayout->addSpacing(20);
    stripLayout->addWidget(RzLabel2);
    stripLayout->addWidget(RzProgressStatus1, 1);
    dataLayout->addWidget(strip);
    RzMemo1 = new QPlainTextEdit(Panel_data);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setReadOnly(true);
    RzMemo1->setFrameShape(QFrame::NoFrame);
    QPalette memo = RzMemo1->palette();
    memo.setColor(QPalette::Base, memo.color(QPalette::ToolTipBase));
    RzMemo1->setPalette(memo);
    dataLayout->addWidget(RzMemo1, 1);
    lowerLayout->addWidget(Panel_data);

    sg_data = new TStringGrid(lower);
    vrn::platform::StylePlainGrid(sg_data, "sg_data");
    sg_data->setFixedHeight(58);
    sg_data->SetDefaultColWidth(70);
    sg_data->SetColSizing(true);
    // There is one column per date, so this two-row grid only ever needs a horizontal scroll bar.
    sg_data->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sg_data->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clearValueGrid();
    lowerLayout->addWidget(sg_data);
}

// The brand and the close button.
void Tfrm_model::buildBottomPanel(QWidget* client, QVBoxLayout* outer)
{
    Panel_bottom = new QWidget(client);
    Panel_bottom->setObjectName(QStringLiteral("Panel_bottom"));
    Panel_bottom->setFixedHeight(47);
    auto* bottom = new QHBoxLayout(Panel_bottom);
    bottom->setContentsMargins(10, 0, 10, 0);
    RzLabel3 = new vrn::platform::TRzLabel(QStringLiteral("Vorlen"), Panel_bottom);
    RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    QFont product = RzLabel3->font();
    product.setPixelSize(19);
    RzLabel3->setFont(product);
    RzLabel3->SetFontColor(QColor(0xFF, 0x00, 0x00));
    Button1 = new vrn::platform::TButton(QStringLiteral("关闭"), Panel_bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(78, 28);
    bottom->addWidget(RzLabel3);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    outer->addWidget(Panel_bottom);
}

void Tfrm_model::connectControls()
{
    sg_model->OnDrawCell = [this](int col, int row, QPainter& canvas, const QRect& rect,
                               vrn::platform::TGridDrawState) { sg_modelDrawCell(col, row, canvas, rect); };
    sg_model->OnSelectCell
        = [this](int col, int row, bool& canSelect) { sg_modelSelectCell(col, row, canSelect); };
    sg_model->OnClick = [this] { sg_modelClick(); };
    sg_data->OnDrawCell = [this](int col, int row, QPainter& canvas, const QRect& rect,
                              vrn::platform::TGridDrawState) { sg_dataDrawCell(col, row, canvas, rect); };
    vrn_data_type->OnChange = [this] { vrn_data_typeChange(); };
    // The button goes through Guarded; the grid and combo callbacks above call their handlers
    // directly.
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
}

void Tfrm_model::FormCreate()
{
    TformObject::FormCreate();
    sg_model->SetRowCount(1);
    sg_model->SetCells(0, 0, Utf8ToQString(vrn::model::kIndicatorName));
}

void Tfrm_model::showEvent(QShowEvent* event)
{
    TformObject::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring from
    // minimised. Only shows made by the program recompute, so the values are not rebuilt each time
    // the window reappears.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void Tfrm_model::FormShow()
{
    sg_modelClick();
}

void Tfrm_model::vrn_data_typeChange()
{
    sg_modelClick();
}

void Tfrm_model::sg_modelClick()
{
    // Row 0 holds the only indicator; a click on any other row does nothing.
    if (sg_model->Row() != 0)
        return;
    RzMemo1->setPlainText(Utf8ToQString(vrn::model::kIndicatorDescription));
    CalcIndicator();
}

void Tfrm_model::Button1Click()
{
    close();
}

void Tfrm_model::sg_modelSelectCell(int, int row, bool& canSelect)
{
    // Clamps the row to the last existing row and records it for drawing. Invalidate then repaints
    // the whole list, so the old and the new selection both get their colours.
    SelRowModel = std::min(row, sg_model->RowCount() - 1);
    canSelect = true;
    sg_model->Invalidate();
}

void Tfrm_model::sg_modelDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    const QColor brush
        = row == SelRowModel ? vrn::model::ModelSelectionColor(SkinNo.toStdString()) : QColor(Qt::white);
    PaintGridCell(canvas, rect, brush, sg_model->Cells(col, row), Qt::AlignLeft);
}

void Tfrm_model::sg_dataDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    PaintGridCell(
        canvas, rect, Qt::white, sg_data->Cells(col, row), row == 0 ? Qt::AlignHCenter : Qt::AlignRight);
}

void Tfrm_model::clearValueGrid()
{
    // One column and two rows, with the top row fixed as the date header. The empty header cell is
    // what CalcIndicator's point callback reads as "no point yet".
    sg_data->SetColCount(1);
    sg_data->SetRowCount(2);
    sg_data->SetFixedCols(0);
    sg_data->SetFixedRows(1);
    sg_data->SetCells(0, 0, QString());
    sg_data->SetCells(0, 1, QString());
}

void Tfrm_model::CalcIndicator()
{
    clearValueGrid();
    const auto company = [this](const std::string& name) {
        label_title->setText(Utf8ToQString("股票名称：%1  指标名称：%2")
                                 .arg(Utf8ToQString(name), sg_model->Cells(0, sg_model->Row())));
    };
    // Example: after clearValueGrid cell 0,0 is empty, so the first point goes into column 0. For
    // the second point that cell holds a date, so the count becomes 2 and the point lands in
    // column 1. Columns therefore follow the sink order, newest first.
    const auto point = [this](const vrn::model::IndicatorPoint& p) {
        int last = sg_data->ColCount() - 1;
        if (!sg_data->Cells(last, 0).isEmpty()) {
            sg_data->SetColCount(last + 2);
            ++last;
        }
        sg_data->SetCells(last, 0, Utf8ToQString(p.date));
        sg_data->SetCells(last, 1, Utf8ToQString(p.text));
    };
    // The combo's text is passed as the report type and is trimmed by ComputeIndicator. A read
    // failure leaves this method here, skipping the column fit.
    vrn::model::ComputeIndicator(vrn::statements::DatabasePath(ProgramDir), StockCode.toStdString(),
        vrn_data_type->Text().toStdString(), {.company = company, .point = point});
    // Wider where the largest value needs it, so that none reads as "#".
    vrn::platform::FitFigureColumns(*sg_data, 0, sg_data->ColCount() - 1, sg_data->DefaultColWidth());
    BuildIndicatorChart();
}

void Tfrm_model::BuildIndicatorChart()
{
    Chart1->RemoveAllSeries();
    // Clearing first keeps a single series; the new series is built whole and then moved into the
    // chart, which takes it over.
    auto series = std::make_unique<TBarSeries>();
    series->SetTitle(QString::fromStdString(trimmed(sg_model->Cells(0, sg_model->Row()))));
    // Walking the columns right to left turns the newest-first grid into oldest-first bars: for
    // dates in columns 0 to 2, the bars are added from columns 2, 1 and 0.
    for (int col = sg_data->ColCount() - 1; col >= 0; --col) {
        const QString label = QString::fromStdString(trimmed(sg_data->Cells(col, 0)));
        // Values are read back from the cell text, so "25.00%" becomes a bar of 25 and "-" a bar
        // of 0.
        series->Add(vrn::model::BarValueOfCell(sg_data->Cells(col, 1).toStdString()), label);
    }
    series->SetShowInLegend(false);
    Chart1->AddSeries(std::move(series));
}

void Tfrm_model::ShowModal()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    TformObject::ShowModal();
}

void ShowIndicatorWindow(const std::string& programDir, const QString& skinNo, const QString& stockCode)
{
    // The window lives only for this call. Its fields are set before ShowModal because the show
    // handler computes from them at once.
    auto window = std::make_unique<Tfrm_model>();
    window->ProgramDir = programDir;
    window->SkinNo = skinNo;
    window->StockCode = stockCode;
    window->ShowModal();
}
