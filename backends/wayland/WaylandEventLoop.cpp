#include "backends/wayland/WaylandEventLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>

#include "backends/wayland/WaylandMascotWindow.h"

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
WaylandEventLoop* g_running = nullptr;

}  // namespace

WaylandEventLoop::WaylandEventLoop() {
    InstallSignalPipe();
}

WaylandEventLoop::~WaylandEventLoop() {
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signo, SIG_DFL);
}

void WaylandEventLoop::InstallSignalPipe() {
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

void WaylandEventLoop::OnSignal() {
    unsigned char byte = 0;
    while (read(static_cast<int>(m_signalNotifier->socket()), &byte, 1) == 1) {
        WaylandMascotWindow* main = MainWindow();
        if (!main)
            continue;
        if (byte == SIGHUP) {
            const bool agreed = main->DeliverQueryEndSession();
            main->DeliverEndSession(agreed);
        } else {
            main->DeliverClose();
        }
    }
}

int WaylandEventLoop::Run() {
    if (m_mainGone)
        return 0;
    static const bool registered = std::atexit(&WaylandEventLoop::OnExitInsideLoop) == 0;
    (void)registered;
    g_running = this;
    const int code = QApplication::exec();
    g_running = nullptr;
    return code;
}

void WaylandEventLoop::OnExitInsideLoop() {
    // exit() while the loop runs: Qt's Wayland connection broke (the compositor went away) before
    // ours told us. Nothing on the stack unwinds; the end-of-session path saves what it can.
    WaylandEventLoop* loop = g_running;
    g_running = nullptr;
    if (WaylandMascotWindow* main = loop ? loop->MainWindow() : nullptr)
        main->DeliverEndSession(true);
}

void WaylandEventLoop::CompositorGone() {
    if (WaylandMascotWindow* main = MainWindow())
        main->DeliverClose();
}

void WaylandEventLoop::AddWindow(WaylandMascotWindow* window) {
    m_windows.push_back(window);
}

void WaylandEventLoop::RemoveWindow(WaylandMascotWindow* window) {
    std::erase(m_windows, window);
}

void WaylandEventLoop::MainWindowDestroyed() {
    m_mainGone = true;
    QCoreApplication::exit(0);
}

WaylandMascotWindow* WaylandEventLoop::MainWindow() const {
    for (WaylandMascotWindow* window : m_windows)
        if (!window->IsDestroyed())
            return window;
    return nullptr;
}

}  // namespace mascot
