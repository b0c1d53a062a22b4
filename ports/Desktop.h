// The windows of the desktop, as the mascot sees them. Every coordinate is in device pixels of
// the whole desktop (all screens together).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ports/Types.h"

namespace mascot {

class Window;
class WindowHandler;

struct WindowParams {
    std::string title;  // Shift-JIS bytes
    // The window class, the same in every build, so that a mascot finds the others by it. On
    // X11 it is the class part of WM_CLASS (the instance part is "zupo-mascot").
    std::string className;
    Rect rect;               // screen rectangle at creation; the window is never resized
    bool mainWindow = true;  // destroying it ends the event loop
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Creates the mascot's window: a borderless popup tool window (no caption, no taskbar
    // button), hidden, with double-click messages enabled, in the class `params.className`.
    // The handler must outlive the window. Returns null when the platform refuses.
    virtual std::unique_ptr<Window> CreateMascotWindow(const WindowParams& params, WindowHandler& handler) = 0;

    // The window the user works in, or no window.
    virtual WindowId ForegroundWindow() = 0;
    // The taskbar, or no window.
    virtual WindowId Taskbar() = 0;
    // The window's outer frame as the user sees it (title bar and borders included, shadows
    // not), in device pixels; nothing for a window that does not exist.
    virtual std::optional<Rect> WindowRect(WindowId window) = 0;
    // The work area (the screen minus panels and taskbars) of the screen that holds the largest
    // part of `window`, or of the nearest screen when none holds any of it. Device pixels.
    virtual Rect WorkArea(const Rect& window) = 0;
    // The scale factor the desktop applies to programs on the screen that holds the largest part
    // of `area` (1 for an ordinary screen, 2 for one at 200 %); 1 where the platform enlarges
    // windows itself, so that a program draws as on an ordinary screen.
    virtual double ScreenScale(const Rect& area) = 0;
    // The whole title as bytes (empty for none or an unknown window).
    virtual std::string WindowTitle(WindowId window) = 0;
    // The class name as bytes, at most 259 of them (empty for an unknown window).
    virtual std::string WindowClass(WindowId window) = 0;
    virtual bool IsWindowVisible(WindowId window) = 0;
    // The top-level window at the top of the z-order, hidden ones included; no window when
    // there is none.
    virtual WindowId TopWindow() = 0;
    // The next top-level window below `window` in z-order, or no window. The walk takes in
    // every top-level window, hidden ones included (a hidden mascot too).
    virtual WindowId NextWindowBelow(WindowId window) = 0;
    // Brings a top-level window to the top of its band.
    virtual void BringToTop(WindowId window) = 0;
    // Posts a close request to any top-level window, ours or another process's.
    virtual void PostClose(WindowId window) = 0;
    // The cursor in screen pixels (device pixels).
    virtual Point CursorPos() = 0;
};

}  // namespace mascot
