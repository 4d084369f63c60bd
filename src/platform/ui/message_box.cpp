#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <utility>

#include "platform/ui/window_system.h"

namespace vrn::platform {

namespace {
MessageBoxHook& hook()
{
    static MessageBoxHook h;
    return h;
}
// Takes the program's name, which Qt puts in place of an empty title, off the box's caption
// once its window exists and before the window system shows it.
class EmptyCaption : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ShowEmptyCaption(static_cast<QWidget*>(watched)->windowHandle());
        return false;
    }
};

MessageBoxHook& fallbackHook()
{
    static MessageBoxHook h;
    return h;
}
} // namespace

void SetMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

void SetFallbackMessageBoxHook(MessageBoxHook h)
{
    fallbackHook() = std::move(h);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    if (const MessageBoxHook& h = hook())
        return h(MessageBoxRequest{owner, text, caption, flags});
    if (const MessageBoxHook& h = fallbackHook())
        return h(MessageBoxRequest{owner, text, caption, flags});

    // A box is centred on the screen; a hidden owner (the main window before it first shows)
    // would pull it to where that window is going to be.
    QMessageBox box(owner && owner->isVisible() ? owner : nullptr);
    box.setText(text);
    box.setWindowTitle(caption);
    EmptyCaption emptyCaption;
    if (caption.isEmpty())
        box.installEventFilter(&emptyCaption);
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    size_t def = (flags & MB_DEFMASK) >> 8;
    if (def >= choices.size())
        def = 0;
    box.setDefaultButton(choices[def].button);
    // Escape and the close button give Cancel where there is one, else the only button.
    bool hasCancel = false;
    for (const Choice& c : choices)
        hasCancel = hasCancel || c.result == IDCANCEL;
    if (hasCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (choices.size() == 1)
        box.setEscapeButton(choices[0].button);
    if (flags & MB_SYSTEMMODAL) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    box.exec();
    const auto* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (clicked == box.button(c.button))
            return c.result;
    return hasCancel ? IDCANCEL : choices[0].result;
}

} // namespace vrn::platform
