#include "backends/linux/QtEventLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "ports/Messages.h"
#include "backends/linux/QtMascotWindow.h"
#include "backends/linux/xcb/XcbClient.h"

namespace mascot {
namespace {

// The write end of the self-pipe; the signal handler may touch nothing else.
int g_signalWriteFd = -1;

void SignalHandler(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] ssize_t ignored = write(g_signalWriteFd, &byte, 1);
    errno = saved;
}

// The loop that is running, for the exit handler; null outside Run().
QtEventLoop* g_running = nullptr;

}  // namespace

QtEventLoop::QtEventLoop(XcbClient& xcb) : m_xcb(xcb) {
    qApp->installNativeEventFilter(this);
    // This filter sees every event of the connection, so the other windows can be followed from
    // their events instead of asked about ten times a second. MASCOT_NO_X_CACHE=1 asks the
    // server every time, to compare against.
    if (qEnvironmentVariableIntValue("MASCOT_NO_X_CACHE") == 0)
        m_xcb.EnableCache();
    InstallSignalPipe();
    // The session manager asks before the session ends; the core agrees and posts its close.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (QtMascotWindow* main = MainWindow(); main && !main->DeliverQueryEndSession())
            manager.cancel();
    });
}

QtEventLoop::~QtEventLoop() {
    qApp->removeNativeEventFilter(this);
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signo, SIG_DFL);
}

void QtEventLoop::InstallSignalPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_signalWriteFd = fds[1];
    m_signalNotifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(m_signalNotifier.get(), &QSocketNotifier::activated, this, [this] { OnSignal(); });
    struct sigaction action = {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signo, &action, nullptr);
}

void QtEventLoop::OnSignal() {
    unsigned char byte = 0;
    while (read(static_cast<int>(m_signalNotifier->socket()), &byte, 1) == 1) {
        QtMascotWindow* main = MainWindow();
        if (!main)
            continue;
        if (byte == SIGHUP) {
            // The terminal or the session went away: the end-of-session path.
            const bool agreed = main->DeliverQueryEndSession();
            main->DeliverEndSession(agreed);
        } else {
            main->DeliverClose();
        }
    }
}

int QtEventLoop::Run() {
    // A main window destroyed before the loop started (exit() before exec() is forgotten).
    if (m_mainGone)
        return 0;
    static const bool registered = std::atexit(&QtEventLoop::OnExitInsideLoop) == 0;
    (void)registered;
    g_running = this;
    const int code = QApplication::exec();
    g_running = nullptr;
    return code;
}

void QtEventLoop::OnExitInsideLoop() {
    // exit() while the loop runs: Qt's xcb layer found the connection broken (the X server went
    // away). Nothing on the stack unwinds, so the core's own ending never comes; the end-of-
    // session path saves what it can, touching only files.
    QtEventLoop* loop = g_running;
    g_running = nullptr;
    if (QtMascotWindow* main = loop ? loop->MainWindow() : nullptr)
        main->DeliverEndSession(true);
}

void QtEventLoop::AddWindow(QtMascotWindow* window) {
    m_windows.push_back(window);
}

void QtEventLoop::RemoveWindow(QtMascotWindow* window) {
    std::erase(m_windows, window);
}

void QtEventLoop::MainWindowDestroyed() {
    m_mainGone = true;
    // Ends the main loop and every nested one (menu, dialog, move loop) without closing windows.
    QCoreApplication::exit(0);
}

QtMascotWindow* QtEventLoop::MainWindow() const {
    for (QtMascotWindow* window : m_windows)
        if (!window->IsDestroyed())
            return window;
    return nullptr;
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
