// The toolbar's commands: the import and entry menus, the guide, the indicator window, the
// comparison, the skin chooser and the about box.
#include <QColor>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <utility>

#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "skin/popup_menu.h"
#include "skin/skin_chooser.h"
#include "skin/skinned_window.h"
#include "workbench/compare/compare_window.h"
#include "workbench/dialogs/about_box.h"
#include "workbench/entry/entry_window.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/outside_libraries.h"
#include "workbench/main_window/toolbar_calls.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_chart.h"
#include "workbench/statements/statement_tables.h"

using vrn::platform::Guarded;
using vrn::platform::TStringGrid;
using vrn::statements::StatementKind;

namespace vrn::workbench {
namespace {

// Created on first use and kept for the whole run. Each handler checks its member and falls back
// to the real routine when that member is empty.
ToolbarCalls& Calls()
{
    static ToolbarCalls calls;
    return calls;
}

} // namespace

void SetToolbarCallsForTesting(ToolbarCalls calls)
{
    // The whole set is replaced, so members left empty in the new set go back to the real
    // routines.
    Calls() = std::move(calls);
}

} // namespace vrn::workbench

namespace {

using vrn::workbench::Calls;

const QColor kMenuColor(0x33, 0x33, 0x33);
const QColor kMenuHotColor(0x48, 0x48, 0x48);
constexpr int kMenuItemHeight = 30;

// A row's position in kImportItems equals the index Popup returns for it; separator rows have a
// null text and a null call.
struct ImportItem {
    const char* text; // null for a separator row
    void (*call)(const char*);
};

// The text shown for each separator row of the import menu.
const std::string kDashes(46, '-');

const ImportItem kImportItems[] = {
    {"如何获取财报数据", &import_how},
    {nullptr, nullptr},
    {"导入从网易下载的资产负债表文件", &import_balancesheet_163},
    {"导入从网易下载的利润表文件", &import_income_163},
    {"导入从网易下载的现金流量表文件", &import_cashflow_163},
    {nullptr, nullptr},
    {"导入从新浪下载的资产负债表文件", &import_balancesheet_sina},
    {"导入从新浪下载的利润表文件", &import_income_sina},
    {"导入从新浪下载的现金流量表文件", &import_cashflow_sina},
};

// The libraries take GBK bytes, so texts held as UTF-8 are converted before crossing.
std::string Gbk(const std::string& utf8)
{
    return vrn::platform::Utf8ToGbk(utf8);
}

// The program folder crosses to the libraries as the file system's bytes, unconverted: a
// folder named in GBK holds no UTF-8, and a UTF-8 name may hold what GBK cannot write.
const char* ProgramDir()
{
    return AppPath.c_str();
}

// Every row from row 1 on whose label equals `label` gets the chart mark.
void MarkLabel(TStringGrid& grid, const QString& label)
{
    for (int row = 1; row < grid.RowCount(); ++row) {
        // Column 0 holds the row label and column 1 takes the "+" mark; row 0 is never examined.
        if (grid.Cells(0, row) == label)
            grid.SetCells(1, row, QStringLiteral("+"));
    }
}

} // namespace

int Tfrm_main::runToolbarMenu(int leftOffset, int width, const QStringList& items)
{
    // The menu drops just below the toolbar, under the skinned caption.
    const QRect frame = frameGeometry();
    // The menu's left edge is leftOffset from the window frame's left edge, and its top is the
    // toolbar height plus the caption height below the frame's top.
    TMenuObject menu(this, frame.left() + leftOffset, frame.top() + ToolBar1->height() + CaptionHeight, width,
        kMenuItemHeight, kMenuColor, kMenuHotColor);
    for (const QString& item : items)
        menu.AddItem(item);
    return menu.Popup();
}

void Tfrm_main::connectToolbar()
{
    // Each toolbar button's object name is paired with the handler its click runs.
    const std::pair<const char*, void (Tfrm_main::*)(QObject*)> handlers[] = {
        {"tb_input", &Tfrm_main::tb_inputClick},
        {"tb_how", &Tfrm_main::tb_howClick},
        {"tb_guide", &Tfrm_main::tb_guideClick},
        {"tb_model", &Tfrm_main::tb_modelClick},
        {"tb_compare", &Tfrm_main::tb_compareClick},
        {"tb_scan", &Tfrm_main::tb_scanClick},
        {"tb_skin", &Tfrm_main::tb_skinClick},
        {"tb_web", &Tfrm_main::tb_webClick},
    };
    for (const auto& [name, handler] : handlers) {
        auto* button = ToolBar1->findChild<QToolButton*>(QString::fromLatin1(name));
        // A name with no matching button on the toolbar is skipped, so that command stays
        // unconnected.
        if (!button)
            continue;
        // Each click runs its handler inside Guarded and passes the clicked button as the sender.
        connect(button, &QToolButton::clicked, this,
            [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    }
}

void Tfrm_main::tb_inputClick(QObject*)
{
    QStringList items;
    for (const ImportItem& item : kImportItems)
        items << QString::fromStdString(item.text ? std::string(item.text) : kDashes);
    const int chosen = runToolbarMenu(10, 220, items);
    // The index must fall within the table and the row must have a call; separator rows and
    // out-of-range choices import nothing.
    if (chosen >= 0 && chosen < static_cast<int>(std::size(kImportItems)) && kImportItems[chosen].call) {
        const ImportItem& item = kImportItems[chosen];
        if (Calls().importData)
            Calls().importData(item.call, ProgramDir());
        else
            item.call(ProgramDir());
    }
    // The company list is reloaded after the menu closes, whether or not an import ran.
    LoadCompanyList();
}

void Tfrm_main::tb_howClick(QObject*)
{
    // One entry a statement, "录入" and its title; the title names the entry window.
    QStringList names;
    for (StatementKind kind : vrn::statements::kAllKinds)
        names << vrn::platform::Utf8ToQString(vrn::statements::StatementTitle(kind));
    QStringList items;
    for (const QString& name : names)
        items << vrn::platform::Utf8ToQString("录入%1").arg(name);
    const int chosen = runToolbarMenu(80, 120, items);
    // The chosen row index picks the bare title from names, which is the text passed to the entry
    // window.
    if (chosen >= 0 && chosen < names.size()) {
        const QString name = names[chosen];
        if (Calls().showNewReport)
            Calls().showNewReport(name);
        else
            ShowNewReportWindow(name);
    }
    // As with imports, the list is reloaded whatever was chosen.
    LoadCompanyList();
}

void Tfrm_main::tb_guideClick(QObject*)
{
    std::string list;
    {
        const char* result = Calls().showGuide ? Calls().showGuide(ProgramDir()) : show_guide(ProgramDir());
        // The text is the library's: copy it before anything else runs.
        if (result)
            list = result;
    }
    // Old marks are cleared even when the guide returns null or an empty text, so the grids then
    // carry no marks.
    vrn::statements::ClearMarks(*Chart1, *sg_balancesheet, *sg_income, *sg_cashflow);

    std::string rest = vrn::platform::GbkToUtf8(list);
    // The text is a series of labels, each ended by ";". For example, "A;B;C" marks the rows
    // labelled A and B, and C is dropped because no ";" follows it.
    while (!vrn::platform::TrimView(rest).empty()) {
        const auto end = rest.find(';');
        if (end == std::string::npos)
            break; // a remainder without its ";" is no label
        const QString label = QString::fromStdString(rest.substr(0, end));
        rest.erase(0, end + 1);
        for (TStringGrid* grid : {sg_balancesheet, sg_income, sg_cashflow})
            MarkLabel(*grid, label);
    }
    // Runs after every grid has been marked, so the rebuild sees the full set of marks.
    RebuildChart();
}

void Tfrm_main::tb_modelClick(QObject*)
{
    const int row = sg_stock->Row();
    const std::string code = sg_stock->Cells(1, row).toStdString();
    // The indicator window needs a selected company; a blank code does nothing.
    if (vrn::platform::TrimView(code).empty())
        return;
    // The skin number and code cross as GBK; both strings live until the call returns, so their
    // c_str pointers stay valid during it.
    const std::string skin = Gbk(OptionSkin);
    const std::string codeGbk = Gbk(code);
    if (Calls().showModel)
        Calls().showModel(ProgramDir(), skin.c_str(), codeGbk.c_str());
    else
        show_model(ProgramDir(), skin.c_str(), codeGbk.c_str());
}

void Tfrm_main::tb_compareClick(QObject*)
{
    if (Calls().showCompare)
        Calls().showCompare(AppPath, OptionSkin);
    else
        ShowCompareWindow(AppPath, OptionSkin);
}

void Tfrm_main::tb_skinClick(QObject*)
{
    const QString current = QString::fromStdString(OptionSkin);
    QString chosen;
    if (Calls().showSkin)
        chosen = Calls().showSkin(current);
    else
        chosen = ShowSkinWindow(current);
    const std::string skin = vrn::platform::Trim(chosen.toStdString());
    // Only "1", "2" or "3" after trimming replaces OptionSkin; any other answer keeps the current
    // skin.
    if (skin == "1" || skin == "2" || skin == "3")
        OptionSkin = skin;
}

void Tfrm_main::tb_webClick(QObject*)
{
    if (Calls().showAbout)
        Calls().showAbout();
    else
        ShowAboutDialog();
}

// Does nothing when called.
void Tfrm_main::tb_scanClick(QObject*)
{
    // The scan command was never finished; its button stays hidden.
}
