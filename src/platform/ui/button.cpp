/*
 * A push button that clicks on a focused Enter or Return and never claims Enter as a default
 * button.
 */
#include "platform/ui/button.h"

#include <QKeyEvent>

namespace vrn::platform {

TButton::TButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding the key clicks only once; repeats are still accepted, so they reach no other
        // widget.
        if (!e->isAutoRepeat())
            click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

} // namespace vrn::platform
