#include "platform/ui/combo_box.h"

#include <QWheelEvent>

#include "platform/ui/application.h"

namespace vrn::platform {

TRzComboBox::TRzComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // activated is the user's pick only; currentIndexChanged would also fire for the program's.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange)
            Guarded([this] { OnChange(); });
    });
}

QStringList TRzComboBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TRzComboBox::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
    setCurrentIndex(-1);
}

void TRzComboBox::AddItem(const QString& item)
{
    // The first item added to an empty box would otherwise become selected.
    const int index = currentIndex();
    addItem(item);
    setCurrentIndex(index);
}

void TRzComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QString TRzComboBox::Text() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void TRzComboBox::wheelEvent(QWheelEvent* e)
{
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

} // namespace vrn::platform
