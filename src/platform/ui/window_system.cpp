#include "platform/ui/window_system.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vrn::platform {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK property, or none.
xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t check)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the running window manager lists `name` among the hints it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, const char* name)
{
    const xcb_atom_t wanted = Atom(c, name);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (wanted == XCB_ATOM_NONE || !reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// _NET_WM_MOVERESIZE's directions that are used here.
constexpr uint32_t kMove = 8;
constexpr uint32_t kCancel = 11;

void SendMoveResize(
    xcb_connection_t* c, xcb_window_t root, xcb_window_t window, const QPoint& at, uint32_t direction)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(c, "_NET_WM_MOVERESIZE");
    message.data.data32[0] = static_cast<uint32_t>(at.x());
    message.data.data32[1] = static_cast<uint32_t>(at.y());
    message.data.data32[2] = direction;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1; // asked for by an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool WindowManagerRunning()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (!screen || check == XCB_ATOM_NONE)
        return false;
    // The manager names a window of its own on the root window, and that window names itself;
    // a manager that has ended leaves a name that no longer checks out.
    const xcb_window_t own = CheckWindow(c, screen->root, check);
    return own != XCB_WINDOW_NONE && CheckWindow(c, own, check) == own;
}

bool StartSystemMoveFrom(QWindow* window, const QPoint& pressGlobal)
{
    if (!window || !window->handle())
        return false;
    xcb_connection_t* c = Connection();
    if (!c) {
        // Elsewhere the platform's own move is the best there is; it begins where the pointer
        // is now.
        return window->startSystemMove();
    }
    const xcb_window_t root = Root(c);
    if (root == XCB_WINDOW_NONE || !WindowManagerRunning() || !Supported(c, root, "_NET_WM_MOVERESIZE"))
        return false;
    // The window manager moves the window by the pointer's way from this point on, so the
    // way the pointer went before the move was handed over counts as well.
    const qreal ratio = window->devicePixelRatio();
    const QPoint at(qRound(pressGlobal.x() * ratio), qRound(pressGlobal.y() * ratio));
    // The manager takes the pointer only once the program has let go of it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    SendMoveResize(c, root, static_cast<xcb_window_t>(window->winId()), at, kMove);
    xcb_flush(c);
    return true;
}

void CancelSystemMove(QWindow* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || !window->handle())
        return;
    const xcb_window_t root = Root(c);
    if (root == XCB_WINDOW_NONE)
        return;
    SendMoveResize(c, root, static_cast<xcb_window_t>(window->winId()), QPoint(), kCancel);
    xcb_flush(c);
}

void ShowEmptyCaption(QWindow* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || !window->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Both names a window manager may show: the EWMH one and the ICCCM one.
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
}

} // namespace vrn::platform
