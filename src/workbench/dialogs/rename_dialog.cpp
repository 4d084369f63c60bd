/*
 * Builds the dialog that asks for a company's new name: a label, an edit box, an OK button and a
 * Cancel button. ShowStockRenameDialog sets OldName, runs the dialog modally and returns NewName.
 * FormShow puts the old name into the edit box selected. Button1Click trims the typed text and
 * refuses an empty or unchanged name; otherwise it stores the name and closes. Cancel or closing
 * leaves NewName empty.
 */
#include "workbench/dialogs/rename_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "skin/dialog_controls.h"

using vrn::platform::Guarded;
using vrn::platform::Utf8ToQString;

Tfrm_stock_rename::Tfrm_stock_rename(QWidget* parent)
    : TformObject2(parent)
{
    setObjectName(QStringLiteral("frm_stock_rename"));
    setWindowTitle(Utf8ToQString("请输入"));
    setFont(vrn::dialogs::YaHei(12));
    SetClientSize(273, 117);

    QWidget* client = ClientArea();
    Label1 = vrn::dialogs::MakeLabel(client, "Label1", Utf8ToQString("新企业名："), 18, 23);
    Label1->resize(60, 17);
    RzEdit1 = new QLineEdit(client);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(80, 19, 169, 25);
    Button1 = vrn::dialogs::MakeButton(client, "Button1", "确定(&Y)", 86, 65);
    button2 = vrn::dialogs::MakeButton(client, "button2", "取消", 171, 65);
    // Tab order runs edit, Cancel, OK, and focus starts in the edit box so typing begins at once.
    setTabOrder(RzEdit1, button2);
    setTabOrder(button2, Button1);
    RzEdit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(button2, &QPushButton::clicked, this, [this] { Guarded([this] { button2Click(); }); });

    Guarded([this] { FormCreate(); });
}

Tfrm_stock_rename::~Tfrm_stock_rename() = default;

void Tfrm_stock_rename::showEvent(QShowEvent* event)
{
    TformObject2::showEvent(event);
    // Only a show by the program refills the edit box; a restore by the window system keeps what
    // the user typed.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void Tfrm_stock_rename::FormShow()
{
    RzEdit1->setText(OldName);
    // As an edit field entered by the keyboard: what the user types replaces the old name.
    RzEdit1->selectAll();
}

void Tfrm_stock_rename::Button1Click()
{
    // Blanks and control characters, not the ideographic space, as the name's own trimming.
    const QString name = QString::fromStdString(vrn::platform::Trim(RzEdit1->text().toStdString()));
    // Example: OldName "ABC" and the user types "  ABC ". This trims to "ABC", which equals
    // OldName, so the unchanged message is shown. Blanks alone trim to an empty name.
    if (name.isEmpty()) {
        vrn::dialogs::InputError(kRenameEmpty);
        RzEdit1->setFocus();
        return;
    }
    if (name == OldName) {
        vrn::dialogs::InputError(kRenameUnchanged);
        // The text is selected again so the next keystroke replaces it.
        RzEdit1->selectAll();
        RzEdit1->setFocus();
        return;
    }
    // The trimmed form is stored, so the caller never gets surrounding blanks.
    NewName = name;
    close();
}

void Tfrm_stock_rename::button2Click()
{
    close();
}

QString ShowStockRenameDialog(const QString& oldName)
{
    // The dialog is owned here; NewName is copied out before the dialog is destroyed.
    auto dialog = std::make_unique<Tfrm_stock_rename>();
    dialog->OldName = oldName;
    dialog->NewName.clear();
    dialog->ShowModal();
    return dialog->NewName;
}
