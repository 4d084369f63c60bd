// ClickAt and WithAndWithoutWindowManager: a skinned window's caption driven as a user drives it.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "support/x11_input.h"

namespace vrn::test {

// A left click at a point of `w`: real X input on a display, where the window system routes
// the press and the grab; delivered to the widget elsewhere.
inline bool ClickAt(QWidget& w, const QPoint& local)
{
    if (OnX11())
        return XClick(w.mapToGlobal(local));
    QTest::mouseClick(&w, Qt::LeftButton, {}, local);
    return true;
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
