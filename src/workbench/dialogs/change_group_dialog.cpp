/*
 * Builds the dialog that picks a company's new group: a combo box of ten items, an OK button and a
 * Cancel button. ShowStockChangeGroupDialog sets OldGroup, runs the dialog modally and returns
 * NewGroup. FormShow preselects the item whose index OldGroup holds. Button1Click either refuses
 * an unchanged index or stores the chosen item's text and closes. Cancel, or closing the window,
 * leaves NewGroup empty, which the caller reads as no change. Each handler runs inside Guarded.
 */
#include "workbench/dialogs/change_group_dialog.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "skin/dialog_controls.h"

using vrn::platform::Guarded;
using vrn::platform::Utf8ToQString;

Tfrm_stock_changegroup::Tfrm_stock_changegroup(QWidget* parent)
    : TformObject2(parent)
{
    setObjectName(QStringLiteral("frm_stock_changegroup"));
    setWindowTitle(Utf8ToQString("请输入"));
    setFont(vrn::dialogs::YaHei(12));
    SetClientSize(273, 117);

    QWidget* client = ClientArea();
    Label1 = vrn::dialogs::MakeLabel(client, "Label1", Utf8ToQString("股票分组："), 18, 23);
    Label1->resize(60, 17);

    vrn_stockgroup = new vrn::platform::TRzComboBox(client);
    vrn_stockgroup->setObjectName(QStringLiteral("vrn_stockgroup"));
    vrn_stockgroup->setGeometry(86, 19, 163, 25);
    vrn_stockgroup->setFont(vrn::dialogs::YaHei(12));
    // The list index equals the group number: index 0 is "全部" and index i is "分组i". OldGroup's
    // decimal index and the comparison in Button1Click both rely on this.
    QStringList groups{Utf8ToQString("全部")};
    for (int i = 1; i <= 9; ++i)
        groups << Utf8ToQString("分组%1").arg(i);
    vrn_stockgroup->SetItems(groups);
    vrn_stockgroup->SetItemIndex(0);
    // The popup uses its own list view, styled for 17-pixel rows.
    auto* list = new QListView(vrn_stockgroup);
    list->setStyleSheet(QStringLiteral("QListView::item { height: 17px; }"));
    vrn_stockgroup->setView(list);
    QPalette palette = vrn_stockgroup->palette();
    palette.setColor(QPalette::Base, vrn::platform::ColorToQColor(vrn::skin::clBtnFace));
    vrn_stockgroup->setPalette(palette);

    Button1 = vrn::dialogs::MakeButton(client, "Button1", "确定(&Y)", 86, 65);
    button2 = vrn::dialogs::MakeButton(client, "button2", "取消", 171, 65);
    // Tab order runs Cancel, OK, combo box. Focus starts on Cancel, so a key that activates the
    // focused button cancels rather than accepts.
    setTabOrder(button2, Button1);
    setTabOrder(Button1, vrn_stockgroup);
    button2->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(button2, &QPushButton::clicked, this, [this] { Guarded([this] { button2Click(); }); });

    // Runs only after every control exists, so FormCreate can reach all of them.
    Guarded([this] { FormCreate(); });
}

Tfrm_stock_changegroup::~Tfrm_stock_changegroup() = default;

void Tfrm_stock_changegroup::showEvent(QShowEvent* event)
{
    TformObject2::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring the window.
    // Only a show by the program runs FormShow, so a restore does not reset the selection.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

// Example: OldGroup "3" selects "分组3"; OldGroup "x" parses to nothing and gives index -1.
void Tfrm_stock_changegroup::FormShow()
{
    // The caller passes a valid index; anything else selects nothing.
    vrn_stockgroup->SetItemIndex(vrn::platform::TryStrToInt(OldGroup.toStdString()).value_or(-1));
}

// Example: OldGroup "2" and the user keeps "分组2". Then "2" equals "2", the error is shown, focus
// returns to the list, and the dialog stays open.
void Tfrm_stock_changegroup::Button1Click()
{
    // Compared with the index passed in, not with the company's stored group.
    if (QString::number(vrn_stockgroup->ItemIndex()) == OldGroup) {
        vrn::dialogs::InputError(kGroupUnchanged);
        vrn_stockgroup->setFocus();
        return;
    }
    // The item's text, not its index, is what the caller receives; close() ends the modal run.
    NewGroup = vrn_stockgroup->Text().trimmed();
    close();
}

void Tfrm_stock_changegroup::button2Click()
{
    close();
}

QString ShowStockChangeGroupDialog(const QString& oldGroupIndex)
{
    // The dialog is owned here, and NewGroup is read before the dialog is destroyed on return.
    auto dialog = std::make_unique<Tfrm_stock_changegroup>();
    dialog->OldGroup = oldGroupIndex;
    dialog->NewGroup.clear();
    dialog->ShowModal();
    return dialog->NewGroup;
}
