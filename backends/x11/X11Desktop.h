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
    X11Desktop(XcbClient& xcb, QtEventLoop& loop);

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
    // The panels (windows of type DOCK) with their frames.
    std::vector<std::pair<WindowId, Rect>> Docks();

    XcbClient& m_xcb;
    QtEventLoop& m_loop;
    // The stacking order read by TopWindow(), which a walk down from the top keeps using until
    // the event loop next waits. Reading it afresh at every step would let a window that raises
    // itself mid-walk (another mascot being placed, or our own raise arriving late) jump from
    // below the walk to above it and be missed.
    std::vector<xcb_window_t> m_walkOrder;
    // The last title read and its Shift-JIS form.
    std::string m_lastTitleUtf8;
    std::string m_lastTitle;
};

}  // namespace mascot
