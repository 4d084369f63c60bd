// XInput and WindowManager: real X input through xdotool and an Openbox run for the xcb tests.
#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyleHints>

class QProcess;
class QWindow;

namespace vrn::test {

// True under the xcb platform: the window system routes input, activation and grabs itself.
inline bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Real input through the X server (xdotool), as a user's mouse makes it. Each call returns
// once the server has taken the input; the program sees it when its loop runs. False when
// xdotool could not be run.
bool XInput(const QStringList& arguments);
inline bool XMoveTo(const QPoint& global)
{
    return XInput({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}
// A press and release with no pause between them, as a quick click makes them.
inline bool XClick(const QPoint& global)
{
    return XMoveTo(global) && XInput({QStringLiteral("click"), QStringLiteral("1")});
}
// Two clicks 60 ms apart. Qt judges a double-click by the X server's times of the presses, and
// on a loaded machine xdotool may send the second one far later: hold a SlowDoubleClicks
// while such clicks are on their way.
inline bool XDoubleClick(const QPoint& global)
{
    return XMoveTo(global)
        && XInput({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

// A property of `window` on the X server as raw bytes (a name's text), empty when it is not
// set; nothing without an X server.
QByteArray XProperty(QWindow* window, const char* name);

// Where the X server shows `window` on the screen, which a window manager placing or moving
// it may tell the program only later; a null rectangle while it is not shown and without an
// X server.
QRect XWindowGeometry(QWindow* window);

// The size of the X server's screen in its own (device) pixels; empty without an X server.
QSize XScreenSize();

// Widens the double-click interval for the object's lifetime, so that two clicks still make a
// double-click when load stretches the gap between them.
class SlowDoubleClicks {
public:
    static constexpr int kIntervalMs = 2000;
    SlowDoubleClicks() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(kIntervalMs); }
    ~SlowDoubleClicks() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(saved_); }
    SlowDoubleClicks(const SlowDoubleClicks&) = delete;
    SlowDoubleClicks& operator=(const SlowDoubleClicks&) = delete;

private:
    int saved_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

// Openbox on the test's display for the lifetime of the object, ended by its process id.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Openbox runs and manages the display.
    bool Running() const { return running_; }
    QString Error() const { return error_; }

private:
    QProcess* process_ = nullptr;
    bool running_ = false;
    QString error_;
};

} // namespace vrn::test
