// Eventually and ShowSettled: waiting, with a bound, for what the window system reports later.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <utility>

namespace vrn::test {

// Far beyond what a passing test needs even on a loaded machine; only a failing one waits it out.
inline constexpr int kWindowSystemTimeoutMs = 5000;

// Runs the event loop until `condition` holds or the bound has passed, and tells which. On a
// real display a new geometry, an activation, an exposure or a repaint comes back from the
// server later, and a geometry reported for an earlier request may still be on its way, so
// a single pass of the event loop proves nothing. Assert on the state afterwards, so that a
// failure shows what was there instead.
template <class Condition> bool Eventually(Condition&& condition, int timeoutMs = kWindowSystemTimeoutMs)
{
    return QTest::qWaitFor(std::forward<Condition>(condition), timeoutMs);
}

// Where a maximised skinned window lies: from the screen's origin to the work area's right and
// bottom edges.
inline QRect MaximisedPlace(const QWidget& w)
{
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QRect a = s->availableGeometry();
    return QRect(0, 0, a.x() + a.width(), a.y() + a.height());
}

// Shows a top-level window and waits until it is exposed and, when maximised, has reached its
// maximised place: a window maximised at its creation asks for that place only once shown.
inline bool ShowSettled(QWidget& w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w, kWindowSystemTimeoutMs)
        && Eventually([&] { return !w.isMaximized() || w.geometry() == MaximisedPlace(w); });
}

// As ShowSettled, and waits until the window is the active one, as typing into it needs.
inline bool ShowActive(QWidget& w)
{
    if (!ShowSettled(w))
        return false;
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, kWindowSystemTimeoutMs);
}

} // namespace vrn::test
