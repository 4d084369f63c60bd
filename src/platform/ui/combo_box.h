// TRzComboBox: a pick-only drop-down list whose OnChange runs only on the user's choice.
#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

class QWheelEvent;

namespace vrn::platform {

// The Raize drop-down list box: a list of fixed items to pick from, no typing.
// OnChange runs (inside the application's exception guard) only when the user picks an item,
// by mouse, keyboard or wheel, also when it is the item already shown; never when the program
// sets the items or the item index.
class TRzComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TRzComboBox(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items); // no item is selected afterwards
    void AddItem(const QString& item); // keeps the selection
    int ItemCount() const { return count(); }

    int ItemIndex() const { return currentIndex(); } // -1: none
    void SetItemIndex(int index); // -1 or an index outside the items: none
    QString Text() const; // the selected item's text; empty when none

    std::function<void()> OnChange;

protected:
    // As on Windows, the wheel changes the item only while the box has the focus.
    void wheelEvent(QWheelEvent* e) override;
};

} // namespace vrn::platform
