// The other windows of an X11 desktop, read through xcb on Qt's own connection.
//
//  [X] Foreground: _NET_ACTIVE_WINDOW; without an EWMH window manager, the input focus walked
//      up to its top-level window. The program's own menus and dialogs are never a target: while
//      one of them is active the mascot itself is reported, so it stays where it is
//  [X] Rectangles: the outer frame (_NET_FRAME_EXTENTS added, _GTK_FRAME_EXTENTS, the shadow
//      of client-side decorations, taken away), device pixels
//  [X] Titles: _NET_WM_NAME, else WM_NAME, converted to Shift-JIS (unconvertible ones are kept
//      as they are and match no mascot's title); class: the class half of WM_CLASS
//  [X] Visibility: viewable and not _NET_WM_STATE_HIDDEN
//  [~] Taskbar: the largest dock window at a screen edge
//  [X] Z-order: the root's children, top first, each standing for the client window it frames;
//      a withdrawn window is its own root child and is included
//  [X] Bring to top: an _NET_ACTIVE_WINDOW request; close: WM_DELETE_WINDOW to the client
//  [~] Work area: the screen's part of _NET_WORKAREA (EWMH has one work area for all screens)
//
// Where a window source reports the windows the X server cannot see (GNOME Shell on Wayland,
// WindowSource.h), its report answers instead whenever there is one:
//  [X] Foreground: the window the report says has the focus; the program's own windows (by
//      process id) stand for the mascot, as above
//  [X] Rectangles, titles, classes, visibility: the report's, for its windows
//  [~] Taskbar: the largest panel the report names
//  [X] Work area: the usable part of the report's output under the window
//  [~] Z-order: the X11 windows (the mascots, the program's dialogs) first, then the report's
//      windows top first, then its panels
//  [~] Bring to top and close: nothing for a reported window (no mascot closes or raises
//      one: close-all reaches the mascots, which are X11 windows)
//  [X] The mascot's window is a dock there: GNOME Shell's window manager would keep an ordinary
//      window's top below its top bar
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/Desktop.h"

namespace mascot {

class QtEventLoop;
class ReportedDesktop;
class WindowSource;
struct SnapshotWindow;
class XcbClient;

// The work area of one monitor of several: the monitor less the panels that lie along its edges.
Rect MonitorWorkArea(const Rect& monitor, const std::vector<Rect>& panels);

// The taskbar among the panels (an index into `panels`): one along an edge of a monitor, on the
// monitor that holds the largest part of the mascot's window `mascot` when there is one there,
// the largest of them otherwise. Nothing when no panel lies along an edge.
std::optional<size_t> ChooseTaskbar(const std::vector<Rect>& panels, const std::vector<Rect>& screens,
                                    const Rect& mascot);

// The scale factor in the X resources of the display (the root's RESOURCE_MANAGER text): Xft.dpi
// over 96; 1 when the resource is missing or absurd.
double ScreenScaleFromResources(std::string_view resources);

class X11Desktop final : public Desktop {
public:
    // `source` (may be null) must outlive the desktop.
    X11Desktop(XcbClient& xcb, QtEventLoop& loop, WindowSource* source = nullptr);

    std::unique_ptr<Window> CreateMascotWindow(const WindowParams& params, WindowHandler& handler) override;
    WindowId ForegroundWindow() override;
    WindowId Taskbar() override;
    std::optional<Rect> WindowRect(WindowId window) override;
    std::string WindowTitle(WindowId window) override;
    std::string WindowClass(WindowId window) override;
    bool IsWindowVisible(WindowId window) override;
    WindowId NextWindowBelow(WindowId window) override;
    WindowId TopWindow() override;
    Rect WorkArea(const Rect& window) override;
    // X11 has one scale for the whole display: the Xft.dpi resource that the desktop sets for
    // every program (192 at 200 %), over the 96 of an ordinary screen.
    double ScreenScale(const Rect& area) override;
    void BringToTop(WindowId window) override;
    void PostClose(WindowId window) override;
    Point CursorPos() override;

private:
    static xcb_window_t Xid(WindowId window);
    // Whether `window` is one of this program's own windows: the mascot, a menu, a dialog, a
    // message box.
    bool IsOwnWindow(xcb_window_t window) const;
    std::vector<Rect> Screens() const;
    // The window source's report, or null while the X11 window list serves.
    const ReportedDesktop* Reported() const;
    // A reported window or panel, while there is a report; null otherwise.
    const SnapshotWindow* FindReported(WindowId window) const;
    // The mascot while one of the program's own windows is in front.
    WindowId Self() const;
    // The X11 top-level windows top first, then the reported ones.
    std::vector<uint64_t> WalkOrder();
    // A title in the mascot's Shift-JIS, converted once for as long as it stays the same.
    const std::string& SjisTitle(std::string utf8);
    // The panels (windows of type DOCK) with their frames.
    std::vector<std::pair<WindowId, Rect>> Docks();

    XcbClient& m_xcb;
    QtEventLoop& m_loop;
    WindowSource* m_source = nullptr;
    // The stacking order read by TopWindow(), which a walk down from the top keeps using until
    // the event loop next waits. Reading it afresh at every step would let a window that raises
    // itself mid-walk (another mascot being placed, or our own raise arriving late) jump from
    // below the walk to above it and be missed.
    std::vector<uint64_t> m_walkOrder;
    // The last title read and its Shift-JIS form.
    std::string m_lastTitleUtf8;
    std::string m_lastTitle;
};

}  // namespace mascot
