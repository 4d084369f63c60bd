#include "skin/skinned_window.h"

#include "platform/ui/application.h"
#include "platform/ui/window_system.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>

using namespace vrn::platform;

namespace {

// The window system's rounded rectangle: a pixel stays when its centre lies inside the
// ellipse of its corner.
QRegion RoundRectRegion(int w, int h, int ellipseW, int ellipseH)
{
    QRegion region(0, 0, w, h);
    const double rx = ellipseW / 2.0, ry = ellipseH / 2.0;
    const int cw = std::min(w, ellipseW / 2 + 1), ch = std::min(h, ellipseH / 2 + 1);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            if (x + 0.5 >= rx || y + 0.5 >= ry || dx * dx + dy * dy <= 1.0)
                continue;
            region -= QRegion(x, y, 1, 1);
            region -= QRegion(w - 1 - x, y, 1, 1);
            region -= QRegion(x, h - 1 - y, 1, 1);
            region -= QRegion(w - 1 - x, h - 1 - y, 1, 1);
        }
    }
    return region;
}

} // namespace

TformObject::TformObject(QWidget* parent)
    : TSkinnedFrame(parent, vrn::skin::TFrameStyle{.MinMaxButtons = true, .Grips = true})
{
    resize(518 + 2 * BorderWidth, 324 + CaptionHeight + BorderWidth);
    KeepCentred();
}

void TformObject::KeepCentred()
{
    // Centred on the desktop at the size the window has when it is first shown or maximised,
    // unless the program has placed it elsewhere meanwhile.
    if (isVisible() || (centredAt_ && pos() != *centredAt_))
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        move(desk.center() - rect().center());
    }
    centredAt_ = pos();
}

void TformObject::UpdateWindowMask()
{
    setMask(RoundRectRegion(width(), height(), 5, 5));
}

void TformObject::resizeEvent(QResizeEvent* event)
{
    TSkinnedFrame::resizeEvent(event);
    Guarded([&] {
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            normalGeometry_ = geometry();
        UpdateWindowMask();
    });
}

void TformObject::moveEvent(QMoveEvent* event)
{
    Guarded([&] {
        QWidget::moveEvent(event);
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            normalGeometry_ = geometry();
    });
}

void TformObject::changeEvent(QEvent* event)
{
    TSkinnedFrame::changeEvent(event);
    Guarded([&] {
        if (event->type() == QEvent::WindowStateChange) {
            // However the program maximises the window, restoring gives back the place it had;
            // the window system has not moved it yet. A hidden window has had no move or
            // resize events to record that place.
            const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            const auto special = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
            if (!event->spontaneous() && Maximized() && !(old & special)) {
                KeepCentred();
                normalGeometry_ = geometry();
            }
            // A hidden window gets its place when it is shown (setVisible).
            if (Maximized() && isVisible())
                ApplyMaximizedGeometry();
            DrawCaptionAndBorders();
        }
    });
}

void TformObject::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        KeepCentred();
        const QRect fitted = OnScreen(geometry());
        if (Maximized() && fitted != geometry()) {
            // Shown maximised, the window still hands the window system its normal place,
            // which a window manager gives back at a restore: that place on the screen too.
            const Qt::WindowStates state = windowState();
            setWindowState(state & ~Qt::WindowMaximized);
            setGeometry(fitted);
            setWindowState(state);
        }
    }
    TSkinnedFrame::setVisible(visible);
    // Showing hands the native window the widget's own, normal geometry, so a window maximised
    // before it was first shown takes its place only now; without a window manager nobody
    // else would give it.
    if (visible && isVisible() && Maximized())
        ApplyMaximizedGeometry();
}

void TformObject::ApplyMaximizedGeometry()
{
    // A window manager maximises the window itself, and takes a program's resizing of a
    // maximised window for the end of the maximised state.
    if (vrn::platform::WindowManagerRunning())
        return;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The work area's right and bottom edges, from the screen's origin.
    const QRect work = s->availableGeometry();
    // Within the window's largest size, as a window manager keeps it.
    const QRect target(
        QPoint(0, 0), QSize(work.x() + work.width(), work.y() + work.height()).boundedTo(maximumSize()));
    // Through the window, since a widget's own setGeometry would end the maximised state.
    if (geometry() != target && windowHandle())
        windowHandle()->setGeometry(target);
}

void TformObject::SysCommand(int command)
{
    Q_EMIT SystemCommand(command);
    switch (command) {
    case SC_MINIMIZE:
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case SC_MAXIMIZE: {
        // From the normal state the current place is the one to restore: a window that has
        // not been shown yet has had no move or resize events to record it.
        KeepCentred();
        const QRect normal
            = windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)
            ? normalGeometry_
            : geometry();
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        normalGeometry_ = normal;
        break;
    }
    case SC_RESTORE:
        if (windowState() & Qt::WindowMinimized) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        } else if (Maximized()) {
            const QRect normal = normalGeometry_;
            setWindowState(windowState() & ~Qt::WindowMaximized);
            // A place recorded at a size the screen cannot hold (a window made larger than the
            // screen, maximised at its start) comes back on the screen.
            if (normal.isValid()) {
                const QRect target = OnScreen(normal);
                setGeometry(target);
                // Where the maximised place is that target already, the widget asks for
                // nothing, while the window system may put the window back where it lay before.
                if (windowHandle() && windowHandle()->geometry() != target)
                    windowHandle()->setGeometry(target);
            }
        }
        break;
    case SC_CLOSE:
        close();
        break;
    default:
        break;
    }
}
