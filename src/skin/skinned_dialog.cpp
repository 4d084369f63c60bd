#include "skin/skinned_dialog.h"

#include <QGuiApplication>
#include <QScreen>

TformObject2::TformObject2(QWidget* parent)
    : TSkinnedFrame(parent, vrn::skin::TFrameStyle{.MinMaxButtons = false, .Grips = false})
{
    SetClientSize(518, 324);
}

void TformObject2::SetClientSize(int w, int h)
{
    resize(w + 2 * BorderWidth, h + CaptionHeight + BorderWidth);
    // A hidden window hears of its size only when shown; its controls are laid out before.
    LayoutClient();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        move(desk.center() - rect().center());
    }
}

void TformObject2::SysCommand(int command)
{
    Q_EMIT SystemCommand(command);
    if (command == SC_CLOSE)
        close();
}
