#include "skin/dialog_controls.h"

#include "platform/text/qt_text.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include "platform/ui/message_box.h"

namespace vrn::dialogs {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(false);
    return l;
}

// A focused picture button answers Enter and Return as it answers Space, since the dialogs
// that hold it handle no keys of their own (no default button takes Enter).
class PictureButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!e->isAutoRepeat())
                click();
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

} // namespace

QFont YaHei(int pixelSize)
{
    QFont f(vrn::platform::Utf8ToQString("微软雅黑"));
    f.setPixelSize(pixelSize);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    QLabel* l = NewLabel(parent, name, text);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    QLabel* l = NewLabel(parent, name, text);
    l->setGeometry(geometry);
    return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* b = new PictureButton(vrn::platform::Utf8ToQString(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 78, 28);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void InputError(const char* text)
{
    vrn::platform::MessageBox(nullptr, vrn::platform::Utf8ToQString(text),
        vrn::platform::Utf8ToQString("请注意"), vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
}

} // namespace vrn::dialogs
