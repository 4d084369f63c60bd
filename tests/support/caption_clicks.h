// ClickAt and WithAndWithoutWindowManager: a skinned window's caption driven as a user drives it.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "support/eventually.h"
#include "support/x11_input.h"

namespace vrn::test {

// A left click at a point of `w`: real X input on a display, where the window system routes
// the press and the grab, once the server shows the window where the program has it (a window
// manager may tell the program of a place before it is shown there); delivered to the widget
// elsewhere.
inline bool ClickAt(QWidget& w, const QPoint& local)
{
    if (OnX11()) {
        QWidget* top = w.window();
        // The server speaks in its own pixels, which a scaled desktop rounds from and to.
        const qreal dpr = top->devicePixelRatioF();
        const auto logical = [dpr](const QRect& r) {
            return QRect(
                qRound(r.x() / dpr), qRound(r.y() / dpr), qRound(r.width() / dpr), qRound(r.height() / dpr));
        };
        if (!Eventually([&] { return logical(XWindowGeometry(top->windowHandle())) == top->geometry(); }))
            return false;
        const QPoint global = w.mapToGlobal(local);
        return XClick(QPoint(qRound(global.x() * dpr), qRound(global.y() * dpr)));
    }
    QTest::mouseClick(&w, Qt::LeftButton, {}, local);
    return true;
}

// Clicks the maximise/restore button of the maximised skinned window `w` and waits until it is
// restored.
inline bool RestoreByItsButton(QWidget& w)
{
    return ClickAt(w, QPoint(w.width() - 48, 10)) && Eventually([&] { return !w.isMaximized(); });
}

// Runs `check` as the platform stands and, on a real display, once more under openbox, which
// takes over placing, maximising and moving windows.
inline void WithAndWithoutWindowManager(const std::function<void()>& check)
{
    {
        SCOPED_TRACE("without a window manager");
        check();
    }
    if (!OnX11())
        return;
    SCOPED_TRACE("under openbox");
    WindowManager openbox;
    ASSERT_TRUE(openbox.Running()) << openbox.Error().toStdString();
    check();
}

} // namespace vrn::test
