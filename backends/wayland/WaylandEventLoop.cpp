/*
 * Keeps the mascot's windows in the order they were added; the first one not yet destroyed is the
 * main window, which takes the loop's handler deliveries and the close when the compositor goes
 * away.
 */
#include "backends/wayland/WaylandEventLoop.h"

#include <algorithm>

#include "backends/wayland/WaylandMascotWindow.h"

namespace mascot {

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

WaylandMascotWindow* WaylandEventLoop::MainWindow() const {
    // A destroyed window stays listed until its destructor removes it, so it is skipped here.
    for (WaylandMascotWindow* window : m_windows)
        if (!window->IsDestroyed())
            return window;
    return nullptr;
}

HandlerDelivery* WaylandEventLoop::MainDelivery() const {
    return MainWindow();
}

}  // namespace mascot
