/*
 * Test helpers that work against a real X server. Input comes from running the xdotool program.
 * Window properties, on-screen geometry and screen size are read directly over the xcb connection
 * that Qt's xcb platform already holds. Each reader returns an empty value when no such connection
 * exists. WindowManager starts Openbox, waits until Openbox reports that it manages the display,
 * and stops it again on destruction.
 */
#include "support/x11_input.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vrn::test {

bool XInput(const QStringList& arguments)
{
    // Waits at most 10 seconds; a program that failed to start, ran past that, crashed or exited
    // non-zero gives false.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit
        && xdotool.exitCode() == 0;
}

QByteArray XProperty(QWindow* window, const char* name)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window)
        return {};
    // With only_if_exists set to 0 the server creates the atom for an unknown name, so an unknown
    // name yields an empty value rather than a failed lookup.
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return {};
    // The length argument counts 32-bit units, so at most 4096 bytes are read; an unset property
    // comes back with zero length and gives an empty array.
    auto* reply = xcb_get_property_reply(c,
        xcb_get_property(
            c, 0, static_cast<xcb_window_t>(window->winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::free(atom);
    if (!reply)
        return {};
    const QByteArray value(
        static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

QRect XWindowGeometry(QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window)
        return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Translating the window's own (0,0) to the root window gives its screen position even after a
    // window manager has reparented it into a frame.
    auto* origin
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr);
    auto* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    QRect shown;
    // Only a viewable window counts, so an unmapped window, or one with an unmapped ancestor,
    // gives a null rectangle although its geometry is known.
    if (origin && size && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        shown = QRect(origin->dst_x, origin->dst_y, size->width, size->height);
    std::free(origin);
    std::free(size);
    std::free(attributes);
    return shown;
}

QSize XScreenSize()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

WindowManager::WindowManager()
{
    // Openbox runs its start-up command once it manages the screen; the file it makes says so.
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    process_ = new QProcess;
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("openbox"),
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    if (!process_->waitForStarted(10000)) {
        error_ = QStringLiteral("openbox did not start: ") + process_->errorString();
        return;
    }
    // Polls for the file with the event loop running, for at most 10 seconds.
    running_ = QTest::qWaitFor([&] { return QFile::exists(ready); }, 10000);
    if (!running_)
        error_ = QStringLiteral("openbox did not take over the display");
    // Let the window system settle before the first window appears.
    QTest::qWait(100);
}

WindowManager::~WindowManager()
{
    // Asks Openbox to quit, and kills it only if it has not exited within 5 seconds.
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    delete process_;
    QCoreApplication::processEvents();
}

} // namespace vrn::test
