// The program's event loop on Wayland: Qt's own, which also serves the mascot's connection (see
// WaylandConnection.h) and the compositor's event socket.
//
//  [X] Runs until the main window is destroyed; ends with exit(0), which closes no window
//  [X] Messages from other processes arrive through the registry of running mascots
//      (MascotRegistry.h) and reach the window's handler
//  [X] SIGTERM and SIGINT close the main window through a self-pipe, so the settings are saved
//  [X] SIGHUP asks the core and tells it the session ends
//  [X] The compositor going away: the mascot's connection breaks, and the main window is closed
//      as by any close request (settings saved, exit status 0). Qt's own connection may notice
//      first and end the process with exit(1) from inside the loop: an exit handler takes the
//      end-of-session path then, so the settings are saved either way
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "ports/EventLoop.h"

class QSocketNotifier;

namespace mascot {

class WaylandMascotWindow;

class WaylandEventLoop final : public QObject, public EventLoop {
public:
    // Needs the QApplication to exist.
    WaylandEventLoop();
    ~WaylandEventLoop() override;

    int Run() override;

    void AddWindow(WaylandMascotWindow* window);
    void RemoveWindow(WaylandMascotWindow* window);
    void MainWindowDestroyed();
    // The first living window, or null.
    WaylandMascotWindow* MainWindow() const;
    const std::vector<WaylandMascotWindow*>& Windows() const { return m_windows; }

    // The compositor went away: the main window closes.
    void CompositorGone();

private:
    void InstallSignalPipe();
    static void OnExitInsideLoop();
    void OnSignal();

    std::vector<WaylandMascotWindow*> m_windows;
    bool m_mainGone = false;
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
};

}  // namespace mascot
