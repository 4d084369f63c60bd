/*
 * Builds the skin chooser on the skinned dialog frame: a combo of three skins, a red note, and OK
 * and Cancel buttons in a 273 x 132 client area. ShowSkinDialog sets OldSkin and clears NewSkin
 * before ShowModal. The show handler then selects the combo item for OldSkin. OK either refuses an
 * unchanged choice or stores the new number in NewSkin and closes the dialog, which ends
 * ShowModal.
 */
#include "skin/skin_chooser.h"

#include <QFont>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <memory>
#include <optional>

#include "platform/gfx/graphics.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "skin/dialog_controls.h"

using vrn::dialogs::InputError;
using vrn::dialogs::MakeButton;
using vrn::dialogs::MakeLabel;
using vrn::dialogs::YaHei;
using vrn::platform::Guarded;
using vrn::platform::Utf8ToQString;

Tfrm_skin::Tfrm_skin(QWidget* parent)
    : TformObject2(parent)
{
    setObjectName(QStringLiteral("frm_skin"));
    setWindowTitle(Utf8ToQString("主题皮肤"));
    setFont(YaHei(12));
    SetClientSize(273, 132);

    QWidget* client = ClientArea();
    Label1 = MakeLabel(client, "Label1", Utf8ToQString("主题皮肤："), QRect(18, 23, 60, 17));

    vrn_skin = new vrn::platform::TRzComboBox(client);
    vrn_skin->setObjectName(QStringLiteral("vrn_skin"));
    vrn_skin->setGeometry(86, 19, 163, 25);
    vrn_skin->setFont(YaHei(12));
    vrn_skin->SetItems({Utf8ToQString("皮肤一"), Utf8ToQString("皮肤二"), Utf8ToQString("皮肤三")});
    vrn_skin->SetItemIndex(0);
    auto* list = new QListView(vrn_skin);
    // The list's colour in its style sheet: a style sheet replaces the palette it finds.
    list->setStyleSheet(QStringLiteral("QListView { background: %1; } QListView::item { height: 17px; }")
                            .arg(vrn::platform::ColorToQColor(vrn::skin::clBtnFace).name()));
    vrn_skin->setView(list);
    // The combo's own field gets the same button-face colour through the palette's Base role,
    // because the list's style sheet does not apply to the combo itself.
    QPalette palette = vrn_skin->palette();
    palette.setColor(QPalette::Base, vrn::platform::ColorToQColor(vrn::skin::clBtnFace));
    vrn_skin->setPalette(palette);

    Label2 = MakeLabel(
        client, "Label2", Utf8ToQString("注意：新主题皮肤下次打开软件时生效。"), QRect(18, 57, 216, 17));
    Label2->setFont(YaHei(12));
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    Label2->setPalette(red);

    Button1 = MakeButton(client, "Button1", "确定(&Y)", 86, 87);
    button2 = MakeButton(client, "button2", "取消", 171, 87);
    // Tab runs Cancel, OK, then the combo, and the dialog opens with the focus on Cancel.
    setTabOrder(button2, Button1);
    setTabOrder(Button1, vrn_skin);
    button2->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(button2, &QPushButton::clicked, this, [this] { Guarded([this] { button2Click(); }); });

    // FormCreate runs here and sets the frame's created flag, so the frame's show handler does not
    // load the skin a second time.
    Guarded([this] { FormCreate(); });
}

Tfrm_skin::~Tfrm_skin() = default;

void Tfrm_skin::showEvent(QShowEvent* event)
{
    TformObject2::showEvent(event);
    // Only shows the program asks for re-select OldSkin; a spontaneous show, such as a restore by
    // the window system, leaves the user's current pick alone.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void Tfrm_skin::FormShow()
{
    // The caller passes "1" to "3"; anything else selects nothing.
    const std::optional<int> number = vrn::platform::TryStrToInt(OldSkin.toStdString());
    // For example, "2" selects index 1 (skin two), while "0", an empty text or a non-number gives
    // -1.
    vrn_skin->SetItemIndex(number && *number > 0 ? *number - 1 : -1);
}

void Tfrm_skin::Button1Click()
{
    // Index 1 gives "2", which is compared as text with OldSkin, so OldSkin must be in the same
    // plain form.
    const QString candidate = QString::number(vrn_skin->ItemIndex() + 1);
    if (candidate == OldSkin) {
        InputError(kSkinUnchanged);
        vrn_skin->setFocus();
        return;
    }
    NewSkin = candidate;
    close();
}

void Tfrm_skin::button2Click()
{
    close();
}

QString ShowSkinDialog(const QString& currentSkin)
{
    // The dialog dies when this function returns, so NewSkin is copied out first; Cancel or the
    // close button leaves it empty.
    auto dialog = std::make_unique<Tfrm_skin>();
    dialog->OldSkin = currentSkin;
    dialog->NewSkin.clear();
    dialog->ShowModal();
    return dialog->NewSkin;
}

QString ShowSkinWindow(const QString& currentSkin)
{
    return ShowSkinDialog(currentSkin);
}
