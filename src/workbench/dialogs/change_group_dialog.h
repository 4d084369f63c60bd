// Tfrm_stock_changegroup: the dialog that asks for a company's new group.
#pragma once

#include <QString>

#include "skin/skinned_dialog.h"

class QLabel;
class QPushButton;

namespace vrn::platform {
class TRzComboBox;
}

// Asks for a company's new group. It only asks and checks; the caller regroups.
class Tfrm_stock_changegroup : public TformObject2 {
    Q_OBJECT
public:
    explicit Tfrm_stock_changegroup(QWidget* parent = nullptr);
    ~Tfrm_stock_changegroup() override;

    // Handlers bound to the dialog and its buttons.
    void FormShow();
    void Button1Click(); // OK
    void button2Click(); // Cancel

    QString OldGroup; // decimal index of the group to preselect (0 = "全部", 1..9 = "分组1".."分组9")
    QString NewGroup; // the chosen item's text; empty until an accepted OK

    QLabel* Label1 = nullptr;
    vrn::platform::TRzComboBox* vrn_stockgroup = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Runs the dialog modally with the list at the given index. Returns the chosen group's text
// ("全部" or "分组1" to "分组9"), or an empty text when the dialog was cancelled or closed.
QString ShowStockChangeGroupDialog(const QString& oldGroupIndex);

inline constexpr const char* kGroupUnchanged = "新设置的股票分组和当前的股票分组相同！";
