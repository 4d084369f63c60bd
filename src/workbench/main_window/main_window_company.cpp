// Company management of the main window: the company menu, the company list's context menu,
// and moving, renaming and deleting a company across the three statement tables.
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "skin/popup_menu.h"
#include "workbench/dialogs/change_group_dialog.h"
#include "workbench/dialogs/rename_dialog.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/main_window_helpers.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/database_file.h"
#include "workbench/statements/statement_store.h"

using vrn::platform::Utf8ToQString;
using vrn::statements::StatementKind;

namespace {

// kMenuColour is the popup menu's normal row colour, kMenuHotColour its highlighted row colour,
// and kMenuItemHeight the row height handed to every TMenuObject built here.
const QColor kMenuColour(0x33, 0x33, 0x33);
const QColor kMenuHotColour(0x48, 0x48, 0x48);
constexpr int kMenuItemHeight = 30;

// Shows an information box with only an OK button, under the shared notice caption and with no
// parent window.
void notice(const QString& text)
{
    vrn::platform::MessageBox(nullptr, text, Utf8ToQString(vrn::statements::kNoticeCaption),
        vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

} // namespace

// Row i of the returned vector is the index Popup returns for that row, so runCompanyMenu maps a
// choice straight back to its action. With withAnalyses the list grows from three rows to six, and
// the fourth row is a dash row with a null action.
std::vector<Tfrm_main::CompanyMenuItem> Tfrm_main::companyMenuItems(bool withAnalyses)
{
    std::vector<CompanyMenuItem> items = {
        {"企业分组", [](Tfrm_main& w) { w.ChangeCompanyGroup(); }},
        {"企业更名", [](Tfrm_main& w) { w.RenameCompany(); }},
        {"删除企业", [](Tfrm_main& w) { w.DeleteCompany(); }},
    };
    if (withAnalyses) {
        items.push_back({"----------------------", nullptr});
        items.push_back({"向导模板分析", [](Tfrm_main& w) { w.tb_guideClick(); }});
        items.push_back({"专项指标分析", [](Tfrm_main& w) { w.tb_modelClick(); }});
    }
    return items;
}

void Tfrm_main::runCompanyMenu(int x, int y, int width, const std::vector<CompanyMenuItem>& items)
{
    // Only the chosen function pointer leaves the block; items is held by const reference and
    // outlives the menu.
    void (*action)(Tfrm_main&) = nullptr;
    {
        // The menu is gone before the action runs.
        TMenuObject menu(this, x, y, width, kMenuItemHeight, kMenuColour, kMenuHotColour);
        for (const CompanyMenuItem& item : items)
            menu.AddItem(Utf8ToQString(item.caption));
        const int choice = menu.Popup();
        // The range check guards the index into items; with three items, for example, a choice of
        // 3 or -1 leaves action null.
        if (choice >= 0 && choice < static_cast<int>(items.size()))
            action = items[static_cast<size_t>(choice)].action;
    }
    // The dashes, no choice, no menu: nothing.
    if (action)
        action(*this);
}

void Tfrm_main::tb_stockClick()
{
    // The short three-row menu opens 150 to the right of the window's x position and 50 below the
    // toolbar's height.
    runCompanyMenu(x() + 150, y() + ToolBar1->height() + 50, 100, companyMenuItems(false));
}

// A right press opens the menu without moving the current row, so the actions work on the
// company that was current before.
void Tfrm_main::sg_stockMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    // Only the right button opens the menu; any other press returns at once.
    if (Button != Qt::RightButton)
        return;
    // X and Y are added to the window position, the toolbar height and a fixed offset of 83 to
    // place the six-row menu.
    runCompanyMenu(x() + X, y() + Y + ToolBar1->height() + 83, 120, companyMenuItems(true));
}

// Column 1 of the current row is the code and column 0 is the name. Both outputs are written even
// when the result is false, and a code that is blank or only whitespace gives false, which every
// company action treats as nothing to do.
bool Tfrm_main::currentCompany(std::string& code, std::string& name) const
{
    const int row = sg_stock->Row();
    code = sg_stock->Cells(1, row).toStdString();
    name = sg_stock->Cells(0, row).toStdString();
    return !vrn::platform::TrimView(code).empty();
}

// The store runs each change in one transaction over the three tables. The connection is
// closed before the list is refilled, however the operation ends.
void Tfrm_main::changeCompanyRows(const std::function<void(vrn::statements::StatementStore&)>& change)
{
    // Callers refill the list only after this returns, so LoadCompanyList never runs while this
    // connection is open.
    const vrn::platform::TSQLiteScopedConnection db(Db, vrn::statements::DatabasePath(AppPath));
    vrn::statements::StatementStore store(*db);
    change(store);
}

void Tfrm_main::ChangeCompanyGroup()
{
    std::string code;
    std::string name;
    if (!currentCompany(code, name))
        return;
    CheckDatabaseFile();
    const QString index = QString::number(vrn_stockgroup->ItemIndex());
    // A set StockChangeGroupDialog replaces the real dialog. Both are seeded with the group
    // filter's current index and return the chosen group's text, and a blank answer cancels before
    // the database is touched.
    const QString chosen
        = StockChangeGroupDialog ? StockChangeGroupDialog(index) : ShowStockChangeGroupDialog(index);
    if (chosen.trimmed().isEmpty())
        return;
    // The group "全部" is stored as an empty group text; any other answer is stored as returned,
    // without trimming.
    const std::string group
        = chosen.trimmed() == Utf8ToQString("全部") ? std::string() : chosen.toStdString();
    changeCompanyRows([&](vrn::statements::StatementStore& store) { store.ChangeCompanyGroup(code, group); });
    LoadCompanyList();
    notice(Utf8ToQString("企业“%1”分组修改成功！").arg(QString::fromStdString(name)));
}

void Tfrm_main::RenameCompany()
{
    std::string code;
    std::string name;
    if (!currentCompany(code, name))
        return;
    CheckDatabaseFile();
    const QString oldName = QString::fromStdString(name);
    // As with the group, a blank name cancels; a non-blank name is stored untrimmed.
    const QString newName = StockRenameDialog ? StockRenameDialog(oldName) : ShowStockRenameDialog(oldName);
    if (newName.trimmed().isEmpty())
        return;
    changeCompanyRows(
        [&](vrn::statements::StatementStore& store) { store.RenameCompany(code, newName.toStdString()); });
    LoadCompanyList();
    // The notice names the company by its old name.
    notice(Utf8ToQString("企业“%1”更名成功！").arg(oldName));
}

void Tfrm_main::DeleteCompany()
{
    std::string code;
    std::string name;
    if (!currentCompany(code, name))
        return;
    const QString shown = QString::fromStdString(name);
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter keeps the company and its data.
    const int answer = vrn::platform::MessageBox(nullptr,
        Utf8ToQString("是否删除企业“%1”及其对应的所有财报数据？").arg(shown), Utf8ToQString("请确认"),
        vrn::platform::MB_YESNO | vrn::platform::MB_DEFBUTTON2 | vrn::platform::MB_ICONQUESTION
            | vrn::platform::MB_SYSTEMMODAL);
    // Any answer other than Yes ends here, before the database check and the delete.
    if (answer != vrn::platform::IDYES)
        return;
    CheckDatabaseFile();
    changeCompanyRows([&](vrn::statements::StatementStore& store) { store.DeleteCompany(code); });
    LoadCompanyList();
    notice(Utf8ToQString("企业“%1”数据删除成功！").arg(shown));
}
