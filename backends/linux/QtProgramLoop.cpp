/*
 * Routes outside events to the core's window handlers and runs Qt's loop as the program's. Signal
 * handlers write each signal number as one byte into a non-blocking self-pipe, and a socket
 * notifier reads them back on the UI thread, where OnSignal turns them into close or
 * end-of-session calls on MainDelivery(). HandlerDelivery drops every call once its window is
 * marked destroyed. An atexit handler, registered on the first Run(), sends end-of-session to the
 * main window while `g_running` is set.
 */
#include "backends/linux/QtProgramLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ports/WindowHandler.h"

namespace mascot {
namespace {

constexpr int kHandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe; the signal handler may touch nothing else.
int g_signalWriteFd = -1;

void SignalHandler(int signo) {
    // The handler can interrupt code between a failing call and its errno check, so errno is put
    // back after the write.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] ssize_t ignored = write(g_signalWriteFd, &byte, 1);
    errno = saved;
}

// The loop that is running, for the exit handler; null outside Run().
QtProgramLoop* g_running = nullptr;

}  // namespace

void HandlerDelivery::DeliverMascotTrack() {
    if (Alive())
        m_handler.OnMascotTrack();
}

void HandlerDelivery::DeliverCommand(uint32_t id) {
    if (Alive())
        m_handler.OnCommand(id);
}

void HandlerDelivery::DeliverClose() {
    if (Alive())
        m_handler.OnClose();
}

bool HandlerDelivery::DeliverQueryEndSession() {
    return Alive() ? m_handler.OnQueryEndSession() : true;
}

void HandlerDelivery::DeliverEndSession(bool ending) {
    if (Alive())
        m_handler.OnEndSession(ending);
}

// Qt takes an int, so longer times are clamped: 4000000000 ms runs as 2147483647 ms.
void HandlerDelivery::StartTimer(uint32_t id, uint32_t ms, QObject& owner) {
    m_timers[id].start(static_cast<int>(std::min<uint32_t>(ms, std::numeric_limits<int>::max())),
                       Qt::PreciseTimer, &owner);
}

void HandlerDelivery::StopTimer(uint32_t id) {
    if (auto it = m_timers.find(id); it != m_timers.end())
        it->second.stop();
}

void HandlerDelivery::StopTimers() {
    for (auto& [id, timer] : m_timers)
        timer.stop();
}

// A matching timer counts as handled even after the window is destroyed; false lets the caller
// pass the event on.
bool HandlerDelivery::DeliverTimer(int qtTimerId) {
    for (auto& [id, timer] : m_timers) {
        if (timer.isActive() && timer.timerId() == qtTimerId) {
            if (Alive())
                m_handler.OnTimer(id);
            return true;
        }
    }
    return false;
}

QtProgramLoop::QtProgramLoop() {
    int fds[2];
    // Without a pipe, no notifier exists and no handler is installed, so these signals keep their
    // default action.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_signalWriteFd = fds[1];
    m_signalNotifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(m_signalNotifier.get(), &QSocketNotifier::activated, this, [this] { OnSignal(); });
    struct sigaction action = {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : kHandledSignals)
        sigaction(signo, &action, nullptr);
}

QtProgramLoop::~QtProgramLoop() {
    for (int signo : kHandledSignals)
        ::signal(signo, SIG_DFL);
}

void QtProgramLoop::OnSignal() {
    unsigned char byte = 0;
    // The pipe is non-blocking, so the loop drains every queued byte and ends when read fails on
    // an empty pipe; bytes arriving with no main window are dropped.
    while (read(static_cast<int>(m_signalNotifier->socket()), &byte, 1) == 1) {
        HandlerDelivery* main = MainDelivery();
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

int QtProgramLoop::Run() {
    // A main window destroyed before the loop started (exit() before exec() is forgotten).
    if (m_mainGone)
        return 0;
    // Static, so the exit handler is registered once per process however often Run() is called.
    static const bool registered = std::atexit(&QtProgramLoop::OnExitInsideLoop) == 0;
    (void)registered;
    g_running = this;
    const int code = QApplication::exec();
    g_running = nullptr;
    return code;
}

void QtProgramLoop::OnExitInsideLoop() {
    // Nothing on the stack unwinds, so the core's own ending never comes; the end-of-session
    // path saves what it can, touching only files.
    QtProgramLoop* loop = g_running;
    // Cleared first, so the handler delivers at most once even if it is reached again.
    g_running = nullptr;
    if (HandlerDelivery* main = loop ? loop->MainDelivery() : nullptr)
        main->DeliverEndSession(true);
}

void QtProgramLoop::MainWindowDestroyed() {
    m_mainGone = true;
    QCoreApplication::exit(0);
}

}  // namespace mascot
