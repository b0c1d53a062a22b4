// The program's event loop on Wayland: Qt's own, which also serves the mascot's connection (see
// WaylandConnection.h) and the compositor's event socket.
//
//  [X] Runs until the main window is destroyed, as every Qt program's loop (QtProgramLoop.h)
//  [X] Messages from other processes arrive through the registry of running mascots
//      (MascotRegistry.h) and reach the window's handler
//  [X] SIGTERM, SIGINT and SIGHUP as in every Qt program's loop
//  [X] The compositor going away: the mascot's connection breaks, and the main window is closed
//      as by any close request (settings saved, exit status 0). Qt's own connection may notice
//      first and end the process with exit(1) from inside the loop, where the settings are saved
//      as in every Qt program's loop
#pragma once

#include <vector>

#include "backends/linux/QtProgramLoop.h"

namespace mascot {

class WaylandMascotWindow;

class WaylandEventLoop final : public QtProgramLoop {
public:
    void AddWindow(WaylandMascotWindow* window);
    void RemoveWindow(WaylandMascotWindow* window);
    // The first living window, or null.
    WaylandMascotWindow* MainWindow() const;
    const std::vector<WaylandMascotWindow*>& Windows() const { return m_windows; }

    // The compositor went away: the main window closes.
    void CompositorGone();

protected:
    HandlerDelivery* MainDelivery() const override;

private:
    std::vector<WaylandMascotWindow*> m_windows;
};

}  // namespace mascot
