/*
 * Builds and drives the entry window. A top strip holds code, name and date edits plus clear, save
 * and close buttons; below it is a statement grid whose value column (2) the user fills.
 * CreateNewReportWindow sets the caption, lays out the grid for the statement that caption names,
 * and only then turns editing on. On save, Button1Click commits a pending edit, checks the three
 * edits and writes the date into row 0 of the value column. It then finds the statement kind from
 * the caption again and hands the column to the statement store. The width is held to FixedWidth,
 * and layoutStrip fits the strip into it.
 */
#include "workbench/entry/entry_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "platform/db/sqlite_database.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/message_box.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_store.h"
#include "workbench/statements/statement_tables.h"
#include "workbench/statements/statement_writer.h"

using vrn::platform::Guarded;
using vrn::platform::MessageBox;
using vrn::platform::TStringGrid;
using vrn::platform::Utf8ToQString;
using vrn::statements::StatementKind;

namespace {

// Returns the edit's text converted to a std::string and trimmed by Trim.
std::string trimmed(const QLineEdit* edit)
{
    return vrn::platform::Trim(edit->text().toStdString());
}

// Shows an information box with no parent window and an OK button only.
void notify(std::string_view text)
{
    MessageBox(nullptr, Utf8ToQString(text), Utf8ToQString("请注意"),
        vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* l = new QLabel(Utf8ToQString(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(false);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Every edit starts at y 15 and is 97 by 21 pixels; layoutStrip later moves and narrows the edits.
QLineEdit* edit(QWidget* parent, const char* name, int x)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, 15, 97, 21);
    return e;
}

// Buttons are 78 by 28 at y 12. Strong focus lets them take focus from both Tab and clicks.
QPushButton* button(QWidget* parent, const char* name, const char* text, int x)
{
    auto* b = new vrn::platform::TButton(Utf8ToQString(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 12, 78, 28);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// A linear scan over kAllKinds by exact title, with no trimming. Example: "利润表" with a trailing
// blank yields nothing, which is why Button1Click trims the caption first.
std::optional<StatementKind> StatementKindOfName(const std::string& name)
{
    for (StatementKind kind : vrn::statements::kAllKinds)
        if (name == vrn::statements::StatementTitle(kind))
            return kind;
    return std::nullopt;
}

Tfrm_newreport::Tfrm_newreport(QWidget* parent)
    : TformObject(parent)
{
    // The controls exist before FormCreate runs.
    buildControls();
    Guarded([this] { TformObject::FormCreate(); });
}

Tfrm_newreport::~Tfrm_newreport() = default;

void Tfrm_newreport::buildControls()
{
    setObjectName(QStringLiteral("frm_newreport"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    // The client area of 780 x 397 plus the skinned frame.
    resize(FixedWidth(), 397 + CaptionHeight + BorderWidth);
    // Equal minimum and maximum widths pin the window to FixedWidth. FormResize enforces the width
    // again if the window's screen changes it.
    setMinimumWidth(FixedWidth());
    setMaximumWidth(FixedWidth());

    QWidget* client = ClientArea();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // 73 pixels holds two rows: the edits at y 15 and the hint label at y 48.
    Panel1->setFixedHeight(73);
    outer->addWidget(Panel1);

    RzLabel1 = label(Panel1, "RzLabel1", "股票代码：", 10, 19);
    RzEdit1 = edit(Panel1, "RzEdit1", 72);
    RzLabel2 = label(Panel1, "RzLabel2", "股票名称：", 180, 19);
    RzEdit2 = edit(Panel1, "RzEdit2", 242);
    RzLabel3 = label(Panel1, "RzLabel3", "财报日期：", 350, 19);
    RzEdit3 = edit(Panel1, "RzEdit3", 412);
    RzLabel4 = label(Panel1, "RzLabel4",
        "注意：股票代码和股票名称均需填写，财报日期格式为：“年年年年月月日日”，如“20210930”。", 10, 48);
    RzBmpButton1 = button(Panel1, "RzBmpButton1", "清空(&C)", 528);
    Button1 = button(Panel1, "Button1", "保存(&S)", 612);
    button2 = button(Panel1, "button2", "关闭", 696);

    sg_report = new TStringGrid(client);
    sg_report->setObjectName(QStringLiteral("sg_report"));
    sg_report->setFrameShape(QFrame::NoFrame);
    sg_report->SetColor(Qt::white);
    // A default only; CreateNewReportWindow sets the value column's own width.
    sg_report->SetDefaultColWidth(460);
    sg_report->SetDefaultRowHeight(20);
    sg_report->SetColSizing(true);
    // Editing starts once the grid is laid out (CreateNewReportWindow), so that no editor
    // opened on a cell of the layout writes back into it.
    sg_report->SetDefaultDrawing(false);
    QFont editFont(QStringLiteral("微软雅黑"));
    editFont.setPixelSize(12);
    sg_report->setFont(editFont);
    QPalette editPalette = sg_report->palette();
    // Dark blue text for the values the user types.
    editPalette.setColor(QPalette::Text, QColor(0x00, 0x40, 0x80));
    sg_report->setPalette(editPalette);
    outer->addWidget(sg_report, 1);

    // The draw state is dropped; the highlighted row comes from SelRowReport instead.
    sg_report->OnDrawCell = [this](int col, int row, QPainter& canvas, const QRect& rect,
                                vrn::platform::TGridDrawState) { sg_reportDrawCell(col, row, canvas, rect); };
    sg_report->OnSelectCell
        = [this](int col, int row, bool& canSelect) { sg_reportSelectCell(col, row, canSelect); };

    // Tab order runs the three edits, then close, save, clear, and finally the grid.
    QWidget::setTabOrder(RzEdit1, RzEdit2);
    QWidget::setTabOrder(RzEdit2, RzEdit3);
    QWidget::setTabOrder(RzEdit3, button2);
    QWidget::setTabOrder(button2, Button1);
    QWidget::setTabOrder(Button1, RzBmpButton1);
    QWidget::setTabOrder(RzBmpButton1, sg_report);

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(RzBmpButton1, &QPushButton::clicked, this, [this] { Guarded([this] { RzBmpButton1Click(); }); });
    connect(button2, &QPushButton::clicked, this, [this] { Guarded([this] { button2Click(); }); });
}

int Tfrm_newreport::FixedWidth() const
{
    // screen() can be null before the window is placed, so the primary screen is used. With no
    // screen at all the width is kWindowWidth. Example: an available width of 720 gives 720.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? std::min(kWindowWidth, s->availableGeometry().width()) : kWindowWidth;
}

void Tfrm_newreport::resizeEvent(QResizeEvent* event)
{
    TformObject::resizeEvent(event);
    // The width is pinned first, so layoutStrip works with the final client width.
    Guarded([this] {
        FormResize();
        layoutStrip();
    });
}

void Tfrm_newreport::FormResize()
{
    // The inner resize re-enters resizeEvent once; on that call the width already matches, so the
    // recursion ends.
    if (width() != FixedWidth())
        resize(FixedWidth(), height());
}

void Tfrm_newreport::layoutStrip()
{
    // The strip is laid out for a client 780 wide; what a narrower one lacks comes off the
    // three edits alike, and the buttons keep to the right edge.
    constexpr int kDesignClient = 780;
    // Example: a 720-wide client gives lack 60 and narrower (60+2)/3 = 20. Labels then sit at 10,
    // 160 and 310, edits are 77 wide, and buttons sit at 468, 552 and 636. Rounding up makes the
    // three edits give up at least the whole lack. With lack 0 the positions match buildControls.
    const int lack = std::max(0, kDesignClient - ClientArea()->width());
    const int narrower = (lack + 2) / 3;
    const struct {
        QLabel* label;
        QLineEdit* edit;
    } groups[] = {{RzLabel1, RzEdit1}, {RzLabel2, RzEdit2}, {RzLabel3, RzEdit3}};
    for (int i = 0; i < 3; ++i) {
        const int left = 10 + i * (170 - narrower);
        // Only x changes; each label keeps the y it was given in buildControls.
        groups[i].label->move(left, groups[i].label->y());
        groups[i].edit->setGeometry(left + 62, 15, 97 - narrower, 21);
    }
    const int buttonsLeft = 528 - lack;
    QPushButton* const buttons[] = {RzBmpButton1, Button1, button2};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(buttonsLeft + i * 84, buttons[i]->y());
}

void Tfrm_newreport::sg_reportDrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    vrn::statements::DrawStatementCell(*sg_report, col, row, canvas, rect, SelRowReport, OptionSkin, false);
}

void Tfrm_newreport::sg_reportSelectCell(int, int row, bool& canSelect)
{
    // The column is ignored; the shared selection logic works on rows and SelRowReport.
    vrn::statements::SelectStatementCell(row, SelRowReport, *sg_report, canSelect);
}

void Tfrm_newreport::button2Click()
{
    close();
}

void Tfrm_newreport::RzBmpButton1Click()
{
    // An open editor would otherwise write its old text back into the emptied column.
    sg_report->HideEditor();
    // Only the date and the value column are cleared. Code and name stay, and the grid's layout
    // columns are untouched.
    RzEdit3->clear();
    // All cells of the value column are emptied inside one GridUpdateScope.
    vrn::statements::GridUpdateScope scope(*sg_report);
    for (int row = 0; row < sg_report->RowCount(); ++row)
        sg_report->SetCells(kValueColumn, row, QString());
}

void Tfrm_newreport::CommitTypedValue()
{
    // Only text the user typed: an editor left untouched holds nothing newer than its cell.
    const QLineEdit* editor = sg_report->InplaceEditor();
    // isModified is set only by user edits, so an editor merely opened on a cell leaves that cell
    // as it is.
    if (!sg_report->EditorMode() || !editor || !editor->isModified())
        return;
    // Hiding the editor commits its text. It is reopened only if it had focus, so the user can go
    // on typing where they were.
    const bool focused = editor->hasFocus();
    sg_report->HideEditor();
    if (focused)
        sg_report->ShowEditor();
}

void Tfrm_newreport::Button1Click()
{
    CommitTypedValue();

    // The checks run in table order, and the first one that fails shows its message, focuses its
    // edit and stops the save.
    const struct {
        QLineEdit* edit;
        bool (*fails)(const std::string&);
        const char* message;
    } checks[] = {
        {RzEdit1, [](const std::string& s) { return s.empty(); }, "股票代码不能为空！"},
        {RzEdit2, [](const std::string& s) { return s.empty(); }, "股票名称不能为空！"},
        {RzEdit3, [](const std::string& s) { return s.empty(); }, "财报日期不能为空！"},
        {RzEdit3, [](const std::string& s) { return vrn::platform::Utf8ToGbk(s).size() != 8; },
            "财报日期格式不对！"},
    };
    for (const auto& check : checks) {
        if (check.fails(trimmed(check.edit))) {
            notify(check.message);
            check.edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    const std::string code = trimmed(RzEdit1);
    const std::string name = trimmed(RzEdit2);
    const std::string date = trimmed(RzEdit3);
    const std::string period = ReportTypeOfDate(date);
    // Row 0 of the value column gets the date before GridColumn reads the grid in SaveStatement.
    sg_report->SetCells(kValueColumn, 0, QString::fromStdString(date));

    const auto kind = StatementKindOfName(vrn::platform::Trim(windowTitle().toStdString()));
    // A caption that names no statement ends the save silently.
    if (!kind)
        return;
    // Neither a refused overwrite nor a failed save shows the success message.
    if (!SaveStatement(*kind, code, name, date, period))
        return;
    notify(vrn::platform::Substitute("%1保存成功！", {vrn::statements::StatementTitle(*kind)}));
}

bool Tfrm_newreport::SaveStatement(StatementKind kind, const std::string& code, const std::string& name,
    const std::string& date, const std::string& period)
{
    // Takes the value column of the grid as laid out for this kind; the date is set on it
    // explicitly.
    vrn::statements::StatementColumn column = vrn::statements::GridColumn(kind, *sg_report, kValueColumn);
    column.date = date;
    // The scoped connection opens Db on the statement database under AppPath for this save only.
    const vrn::platform::TSQLiteScopedConnection db(Db, vrn::statements::DatabasePath(AppPath));
    return vrn::statements::StatementStore(*db).SaveTypedStatement(kind, column, code, name, period, [] {
        // Asked only when the store calls back. No is the default button, and only Yes allows the
        // overwrite.
        return MessageBox(nullptr, Utf8ToQString(kOverwriteQuestion), Utf8ToQString("请确认"),
                   vrn::platform::MB_YESNO | vrn::platform::MB_ICONQUESTION | vrn::platform::MB_DEFBUTTON2
                       | vrn::platform::MB_SYSTEMMODAL)
            == vrn::platform::IDYES;
    });
}

std::unique_ptr<Tfrm_newreport> CreateNewReportWindow(const QString& statementName)
{
    auto window = std::make_unique<Tfrm_newreport>();
    window->setWindowTitle(statementName);
    TStringGrid& grid = *window->sg_report;
    // Only a known statement name gets a layout; the three columns and widths below are set either
    // way.
    if (const auto kind = StatementKindOfName(statementName.toStdString()))
        vrn::statements::LayoutStatementGrid(*kind, grid);
    grid.SetColCount(3);
    // Width -1 for the mark column, with the value column given its fixed width.
    grid.SetColWidths(vrn::statements::kMarkColumn, -1);
    grid.SetColWidths(Tfrm_newreport::kValueColumn, Tfrm_newreport::kValueColumnWidth);
    // The editor starts in the value column, not in the hidden mark column; no row shows as
    // selected until the user moves.
    if (grid.RowCount() > 1)
        grid.SetCurrentCell(Tfrm_newreport::kValueColumn, 1);
    // Editing is turned on only after the layout and the current cell are set.
    grid.SetEditing(true);
    grid.SetAlwaysShowEditor(true);
    // Starts with no highlighted row.
    window->SelRowReport = 0;
    return window;
}

void ShowNewReportWindow(const QString& statementName)
{
    // The window is freed when ShowModal returns.
    const std::unique_ptr<Tfrm_newreport> window = CreateNewReportWindow(statementName);
    window->ShowModal();
}
