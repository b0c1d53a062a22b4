// The other windows of a Wayland desktop, from the compositor's window list (WindowList.h), and
// the mascot's own windows.
//
//  [X] Foreground: the window in focus; the program's own menus and dialogs are never a target:
//      while one of them has the focus the mascot itself is reported, so it stays where it is
//  [X] Rectangles: the outer frame (title bar and borders), in layout pixels
//  [X] Titles (converted to Shift-JIS as on X11) and classes (the application id, or an XWayland
//      window's class); visibility: on a workspace that is shown
//  [~] Taskbar: on the output of the focused window, the largest panel the compositor reports
//      there, else the room a panel reserves at the output's edge (the output minus its usable
//      area); nothing when there is neither
//  [X] Other mascots (close-all): the registry of running mascots (ipc/RegistryClient.h), with the
//      title and class every mascot shares; a close goes to their sockets
//  [~] Z-order: the mascots first (this process's, then the others'), then the windows most recently focused first (compositors
//      report no stacking order), then the panels
//  [X] Bring to top: the compositor focuses the window; close: the compositor's polite close
//  [X] Work area: the usable area of the output under the rectangle
//  [~] Cursor: Wayland tells a client where the pointer is only while it is over one of its
//      surfaces: the last position seen over the mascot
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "backends/wayland/MascotRegistry.h"
#include "ports/Desktop.h"

class QSocketNotifier;

namespace mascot {

class WaylandConnection;
class WaylandEventLoop;
class WaylandMascotWindow;
class WindowList;
struct DesktopSnapshot;
struct SnapshotWindow;

class WaylandDesktop final : public QObject, public Desktop {
public:
    WaylandDesktop(WaylandConnection& connection, WaylandEventLoop& loop, WindowList& windows);
    ~WaylandDesktop() override;

    std::unique_ptr<Window> CreateMascotWindow(const WindowParams& params, WindowHandler& handler) override;
    WindowId ForegroundWindow() override;
    WindowId Taskbar() override;
    std::optional<Rect> WindowRect(WindowId window) override;
    Rect WorkArea(const Rect& window) override;
    // Layout coordinates are logical pixels: a compositor draws every surface, the mascot's too,
    // enlarged by its output's scale. The mascot already has the size of the other windows' text
    // there; drawn larger once more it would be enlarged twice.
    double ScreenScale(const Rect&) override { return 1; }
    std::string WindowTitle(WindowId window) override;
    std::string WindowClass(WindowId window) override;
    bool IsWindowVisible(WindowId window) override;
    WindowId TopWindow() override;
    WindowId NextWindowBelow(WindowId window) override;
    void BringToTop(WindowId window) override;
    void PostClose(WindowId window) override;
    Point CursorPos() override;

    // Moves the program's own window titled `titleUtf8` to `pos` once the compositor lists it;
    // false while it does not yet.
    bool PlaceOwnWindow(const std::string& titleUtf8, Point pos);

private:
    const DesktopSnapshot* Snapshot();
    const SnapshotWindow* Find(WindowId window);
    WaylandMascotWindow* OwnWindow(WindowId window) const;
    // Another process's mascot, from the registry: its socket; empty for none.
    std::string OtherMascot(WindowId window) const;
    std::optional<Rect> PanelRect(size_t output);
    std::vector<WindowId> ZOrder();
    void WatchChanges();
    void ReadChanges();

    WaylandConnection& m_connection;
    WaylandEventLoop& m_loop;
    WindowList& m_windows;
    std::unique_ptr<QSocketNotifier> m_changes;
    MascotRegistry m_registry;
    bool m_framesAsked = false;
    uint32_t m_created = 0;
    // The last title read and its Shift-JIS form.
    std::string m_lastTitleUtf8;
    std::string m_lastTitle;
};

}  // namespace mascot
