#include "backends/x11/QtEventLoop.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QSessionManager>
#include <QWindow>
#include <algorithm>

#include "ports/Messages.h"
#include "backends/x11/QtMascotWindow.h"
#include "backends/linux/xcb/XcbClient.h"

namespace mascot {

QtEventLoop::QtEventLoop(XcbClient& xcb) : m_xcb(xcb) {
    qApp->installNativeEventFilter(this);
    // This filter sees every event of the connection, so the other windows can be followed from
    // their events instead of asked about ten times a second. MASCOT_NO_X_CACHE=1 asks the
    // server every time, to compare against.
    if (qEnvironmentVariableIntValue("MASCOT_NO_X_CACHE") == 0)
        m_xcb.EnableCache();
    // The session manager asks before the session ends; the core agrees and posts its close.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (QtMascotWindow* main = MainWindow(); main && !main->DeliverQueryEndSession())
            manager.cancel();
    });
}

QtEventLoop::~QtEventLoop() {
    qApp->removeNativeEventFilter(this);
}

void QtEventLoop::AddWindow(QtMascotWindow* window) {
    m_windows.push_back(window);
}

void QtEventLoop::RemoveWindow(QtMascotWindow* window) {
    std::erase(m_windows, window);
}

QtMascotWindow* QtEventLoop::MainWindow() const {
    for (QtMascotWindow* window : m_windows)
        if (!window->IsDestroyed())
            return window;
    return nullptr;
}

HandlerDelivery* QtEventLoop::MainDelivery() const {
    return MainWindow();
}

bool QtEventLoop::IsStrayMessage(const xcb_client_message_event_t& event) {
    // The cache listens to the root window for changes of its children, and so also receives
    // every request other programs send the window manager through the root, and the window
    // manager's own notices there: a close from a task switcher (_NET_CLOSE_WINDOW), openbox's
    // _KDE_WM_CHANGE_STATE when it maps a dialog. When such a message names one of the
    // program's own windows (a dialog, a message box), Qt takes it for one sent to that window
    // and warns that it does not know it; the same goes for a mascot message sent to a dialog.
    // Of what other programs send Qt's windows, Qt needs the window manager's protocols, drag
    // and drop and embedding; anything else about its windows is dropped here.
    if (!IsQtWindow(event.window))
        return false;
    for (const char* kept : {"WM_PROTOCOLS", "_XEMBED", "XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop"})
        if (event.type == m_xcb.Atom(kept))
            return false;
    return true;
}

bool QtEventLoop::IsQtWindow(uint32_t xid) {
    // handle() first: winId() would create a native window for a window that has none.
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == xid)
            return true;
    return false;
}

bool QtEventLoop::Restacks(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.event != m_xcb.Root() || FindWindow(configure.window))
            return false;
        // A window dragged across the screen reports every step; only a new sibling below it
        // is a restack.
        const auto [it, added] = m_aboveSibling.try_emplace(configure.window, configure.above_sibling);
        if (!added && it->second == configure.above_sibling)
            return false;
        it->second = configure.above_sibling;
        return true;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        return map.event == m_xcb.Root() && !FindWindow(map.window);
    }
    case XCB_CIRCULATE_NOTIFY:
        return reinterpret_cast<const xcb_circulate_notify_event_t&>(event).event == m_xcb.Root();
    case XCB_DESTROY_NOTIFY:
        m_aboveSibling.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return false;
    default:
        return false;
    }
}

QtMascotWindow* QtEventLoop::FindWindow(uint32_t xid) const {
    for (QtMascotWindow* window : m_windows)
        if (window->Id().Value() == xid)
            return window;
    return nullptr;
}

bool QtEventLoop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // An error of a request of ours about our own window is reported by the xcb client, in its
    // own words; the toolkit keeps only its own errors.
    if (event->response_type == 0)
        return m_xcb.TakeError(*reinterpret_cast<const xcb_generic_error_t*>(event));
    m_xcb.Observe(event);
    if (Restacks(*event)) {
        for (QtMascotWindow* window : m_windows)
            window->OthersRestacked();
        return false;
    }
    if ((event->response_type & 0x7F) == XCB_EXPOSE) {
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        QtMascotWindow* window = FindWindow(expose->window);
        return window && window->PaintExposure(*expose);
    }
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    QtMascotWindow* window = FindWindow(client->window);
    if (!window)
        return IsStrayMessage(*client);
    if (client->type == m_xcb.Atom(kWmProtocolsAtom)) {
        // A close request goes to the core here, not through Qt: Qt drops the close of a window
        // that a modal dialog blocks, and a close-all must end the program while its settings
        // dialog is open. The rest of the protocol (the window manager's ping) is Qt's.
        if (client->format != 32 || client->data.data32[0] != m_xcb.Atom(kWmDeleteWindowAtom))
            return false;
        window->DeliverClose();
        return true;
    }
    if (client->format == 32 && client->type == m_xcb.Atom(kMascotTrackAtom))
        window->DeliverMascotTrack();
    else if (client->format == 32 && client->type == m_xcb.Atom(kMascotCommandAtom))
        window->DeliverCommand(client->data.data32[0]);
    // Anything else anyone sends a mascot is dropped here, before Qt would complain about it.
    return true;
}

}  // namespace mascot
