// WhenShown: acting on a top-level widget once it appears inside a modal loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vrn::test {

// Polls from inside a modal loop (a library's own, say) for the first visible top-level widget
// that `matches` and runs `action` on it once. Never hangs the run: after a while every
// top-level widget is closed and the test fails on what it did not see.
inline void WhenShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, matches, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && matches(w)) {
                action(w);
                poll->deleteLater();
                return;
            }
        }
        if (++*tries > 2000) {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
            poll->deleteLater();
        }
    });
    poll->start(5);
}

} // namespace vrn::test
