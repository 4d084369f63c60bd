// Company management of the main window: the company menu, the company list's context menu,
// and moving, renaming and deleting a company across the three statement tables.
#include <QWidget>
#include <memory>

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

const QColor kMenuColour(0x33, 0x33, 0x33);
const QColor kMenuHotColour(0x48, 0x48, 0x48);
constexpr int kMenuItemHeight = 30;

enum CompanyMenuItem { kChangeGroupItem, kRenameItem, kDeleteItem, kDashesItem, kGuideItem, kModelItem };

void addCompanyItems(TMenuObject& menu)
{
    menu.AddItem(Utf8ToQString("企业分组"));
    menu.AddItem(Utf8ToQString("企业更名"));
    menu.AddItem(Utf8ToQString("删除企业"));
}

void notice(const QString& text)
{
    vrn::platform::MessageBox(nullptr, text, Utf8ToQString(vrn::statements::kNoticeCaption),
        vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

} // namespace

void Tfrm_main::tb_stockClick()
{
    int choice = -1;
    {
        // The menu is gone before the action runs.
        TMenuObject menu(this, x() + 150, y() + ToolBar1->height() + 50, 100, kMenuItemHeight, kMenuColour,
            kMenuHotColour);
        addCompanyItems(menu);
        choice = menu.Popup();
    }
    runCompanyMenuItem(choice);
}

// A right press opens the menu without moving the current row, so the actions work on the
// company that was current before.
void Tfrm_main::sg_stockMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::RightButton)
        return;
    int choice = -1;
    {
        TMenuObject menu(this, x() + X, y() + Y + ToolBar1->height() + 83, 120, kMenuItemHeight, kMenuColour,
            kMenuHotColour);
        addCompanyItems(menu);
        menu.AddItem(QString(22, QLatin1Char('-')));
        menu.AddItem(Utf8ToQString("向导模板分析"));
        menu.AddItem(Utf8ToQString("专项指标分析"));
        choice = menu.Popup();
    }
    runCompanyMenuItem(choice);
}

void Tfrm_main::runCompanyMenuItem(int index)
{
    switch (index) {
    case kChangeGroupItem:
        ChangeCompanyGroup();
        break;
    case kRenameItem:
        RenameCompany();
        break;
    case kDeleteItem:
        DeleteCompany();
        break;
    case kGuideItem:
        tb_guideClick();
        break;
    case kModelItem:
        tb_modelClick();
        break;
    default: // the dashes, no choice, no menu
        break;
    }
}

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
    const QString chosen
        = StockChangeGroupDialog ? StockChangeGroupDialog(index) : ShowStockChangeGroupDialog(index);
    if (chosen.trimmed().isEmpty())
        return;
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
    const QString newName = StockRenameDialog ? StockRenameDialog(oldName) : ShowStockRenameDialog(oldName);
    if (newName.trimmed().isEmpty())
        return;
    changeCompanyRows(
        [&](vrn::statements::StatementStore& store) { store.RenameCompany(code, newName.toStdString()); });
    LoadCompanyList();
    notice(Utf8ToQString("企业“%1”更名成功！").arg(oldName));
}

void Tfrm_main::DeleteCompany()
{
    std::string code;
    std::string name;
    if (!currentCompany(code, name))
        return;
    const QString shown = QString::fromStdString(name);
    const int answer = vrn::platform::MessageBox(nullptr,
        Utf8ToQString("是否删除企业“%1”及其对应的所有财报数据？").arg(shown), Utf8ToQString("请确认"),
        vrn::platform::MB_YESNO | vrn::platform::MB_DEFBUTTON2 | vrn::platform::MB_ICONQUESTION
            | vrn::platform::MB_SYSTEMMODAL);
    if (answer != vrn::platform::IDYES)
        return;
    CheckDatabaseFile();
    changeCompanyRows([&](vrn::statements::StatementStore& store) { store.DeleteCompany(code); });
    LoadCompanyList();
    notice(Utf8ToQString("企业“%1”数据删除成功！").arg(shown));
}
