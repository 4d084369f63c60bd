// Tfrm_about: the about box with the logo, version, author and contact links.
#pragma once

#include <memory>

#include "skin/skinned_dialog.h"

class QLabel;
class QPushButton;

// The about box: the product name as a two-colour logo, the version, the author and the two
// contact links from the settings, which it opens through the shell when clicked.
class Tfrm_about : public TformObject2 {
    Q_OBJECT
public:
    explicit Tfrm_about(QWidget* parent = nullptr);
    ~Tfrm_about() override;

    // Handlers bound to the dialog's controls.
    void Button1Click();
    void Label_emailClick();
    void label_urlClick();
    // Shared by both links; the sender is the label entered or left.
    void Label_emailMouseEnter(QLabel* sender);
    void Label_emailMouseLeave(QLabel* sender);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* label_ver = nullptr;
    QLabel* Label_author = nullptr;
    QLabel* Label_email = nullptr;
    QLabel* label_url = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The about box with the contact texts of the settings read at start, not yet shown.
std::unique_ptr<Tfrm_about> CreateAboutDialog();

// Runs the about box modally with the contact texts of the settings read at start.
void ShowAboutDialog();
