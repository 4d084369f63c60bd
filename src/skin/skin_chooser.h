// Tfrm_skin: the dialog in which the user picks one of the three skins.
#pragma once

#include <QString>

#include "skin/skinned_dialog.h"

class QLabel;
class QPushButton;

namespace vrn::platform {
class TRzComboBox;
}

// Lets the user pick one of the three skins. It only returns the choice: the caller keeps it,
// and every skinned window reads its picture when it is created, so a new skin shows at the
// next start.
class Tfrm_skin : public TformObject2 {
    Q_OBJECT
public:
    explicit Tfrm_skin(QWidget* parent = nullptr);
    ~Tfrm_skin() override;

    // Handlers bound to the dialog and its buttons.
    void FormShow();
    void Button1Click(); // OK
    void button2Click(); // Cancel

    QString OldSkin; // the caller's skin number, "1" to "3"
    QString NewSkin; // the accepted other skin number; empty until then

    QLabel* Label1 = nullptr;
    vrn::platform::TRzComboBox* vrn_skin = nullptr; // item i stands for skin i + 1
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Runs the chooser modally on the current skin. Returns "1", "2" or "3" when the user
// accepted another skin, and an empty text when the dialog was cancelled or closed.
QString ShowSkinDialog(const QString& currentSkin);

// The name the toolbar calls; the same routine.
QString ShowSkinWindow(const QString& currentSkin);

inline constexpr const char* kSkinUnchanged = "新设置的皮肤文件和当前皮肤文件相同！";
