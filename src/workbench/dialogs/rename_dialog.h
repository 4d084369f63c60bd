// Tfrm_stock_rename: the dialog that asks for a company's new name.
#pragma once

#include <QString>

#include "skin/skinned_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a company's new name. It only asks and checks; the caller renames.
class Tfrm_stock_rename : public TformObject2 {
    Q_OBJECT
public:
    explicit Tfrm_stock_rename(QWidget* parent = nullptr);
    ~Tfrm_stock_rename() override;

    // Handlers bound to the dialog and its buttons.
    void FormShow();
    void Button1Click(); // OK
    void button2Click(); // Cancel

    QString OldName; // as the caller passed it
    QString NewName; // the accepted, trimmed name; empty until an accepted OK

    QLabel* Label1 = nullptr;
    QLineEdit* RzEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Runs the dialog modally with the old name in its edit box. Returns the new name, trimmed, or
// an empty text when the dialog was cancelled or closed (nothing to change).
QString ShowStockRenameDialog(const QString& oldName);

inline constexpr const char* kRenameEmpty = "新企业名不能为空！";
inline constexpr const char* kRenameUnchanged = "新旧企业名称不能相同！";
