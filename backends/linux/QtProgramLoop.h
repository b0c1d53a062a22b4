// What the X11 and the Wayland programs' event loops and windows share: both run Qt's own loop,
// and a mascot window there hands what reaches it from outside (other processes, signals, the
// session's end) to the core's handler for as long as it lives.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>

#include "ports/EventLoop.h"

class QSocketNotifier;

namespace mascot {

class WindowHandler;

// The part of a backend window that delivers outside events to its handler; nothing reaches a
// destroyed window's handler.
class HandlerDelivery {
public:
    void DeliverMascotTrack();
    void DeliverCommand(uint32_t id);
    void DeliverClose();
    // True (go ahead) once the window is destroyed.
    bool DeliverQueryEndSession();
    void DeliverEndSession(bool ending);

protected:
    explicit HandlerDelivery(WindowHandler& handler) : m_handler(handler) {}
    ~HandlerDelivery() = default;

    bool Alive() const { return !m_destroyed; }

    // The window's timers by the core's ids, run against the window's own QObject (`owner`),
    // whose timerEvent hands each event to DeliverTimer. Starting a running timer re-arms it.
    void StartTimer(uint32_t id, uint32_t ms, QObject& owner);
    void StopTimer(uint32_t id);
    void StopTimers();
    // Runs the handler's OnTimer for one of these timers; false for a timer that is not one.
    bool DeliverTimer(int qtTimerId);

    WindowHandler& m_handler;
    bool m_destroyed = false;

private:
    std::map<uint32_t, QBasicTimer> m_timers;
};

// Qt's event loop as the program's:
//  - it runs until the main window is destroyed, and ends with exit(0), which closes no window
//    and never gives up (quit() would send close events and stop when one is ignored);
//  - SIGTERM and SIGINT close the main window through a self-pipe, so the settings are saved;
//    SIGHUP (the terminal or the session went away) asks the core and tells it the session ends;
//  - Qt ends the process with exit() from inside the loop when its display connection breaks:
//    an exit handler takes the end-of-session path first, so the settings are saved then too.
class QtProgramLoop : public QObject, public EventLoop {
public:
    // Needs the QApplication to exist.
    QtProgramLoop();
    ~QtProgramLoop() override;

    int Run() override;
    void MainWindowDestroyed();

protected:
    // The first living window, or null.
    virtual HandlerDelivery* MainDelivery() const = 0;

private:
    static void OnExitInsideLoop();
    void OnSignal();

    bool m_mainGone = false;
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
};

}  // namespace mascot
