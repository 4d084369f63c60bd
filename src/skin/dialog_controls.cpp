/*
 * Builds the controls the skinned dialogs share. A file-local helper gives each label its object
 * name and leaves its background unfilled, and the two MakeLabel overloads differ only in
 * placement. Buttons are the platform's TButton at a fixed size, and input errors go to the
 * platform message box with no parent widget.
 */
#include "skin/dialog_controls.h"

#include "platform/text/qt_text.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include "platform/ui/button.h"
#include "platform/ui/message_box.h"

namespace vrn::dialogs {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    // The parent takes ownership in the Qt way, so the label is deleted with its dialog and
    // callers never free it.
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(false);
    return l;
}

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
    // adjustSize fits the label to its text only once, at this point; a later setText or setFont
    // does not resize it.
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
    // Focused, it takes Enter as it takes Space: the dialogs have no default button.
    auto* b = new vrn::platform::TButton(vrn::platform::Utf8ToQString(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 78, 28);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void InputError(const char* text)
{
    vrn::platform::MessageBox(nullptr, vrn::platform::Utf8ToQString(text),
        vrn::platform::Utf8ToQString("请注意"), vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
}

} // namespace vrn::dialogs
