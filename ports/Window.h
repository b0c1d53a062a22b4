// The mascot's own window, created hidden by the Desktop. All calls come from the UI thread.
// Coordinates are device pixels. Once the window is destroyed every call on it does nothing:
// requests are dropped, IsVisible answers false, ScreenRect an empty rectangle, and the calls
// that run a nested loop return at once.
#pragma once

#include <cstdint>

#include "ports/Menu.h"
#include "ports/Types.h"

namespace mascot {

class Region;
class Surface;
class Palette;

class Window {
public:
    virtual ~Window() = default;

    virtual WindowId Id() const = 0;

    // Arms timer `id` to expire after `ms` milliseconds and every `ms` after that until it is
    // killed. Arming an armed id replaces it (the period restarts now). Expiries reach
    // WindowHandler::OnTimer, also while a nested loop (menu, dialog, move loop) runs. The core
    // never asks for less than 10 ms (it raises shorter waits itself), so the backend takes the
    // period as it comes: a 0 ms timer would keep a real event loop spinning.
    virtual void SetTimer(uint32_t id, uint32_t ms) = 0;
    // Disarms timer `id`; an expiry already due is dropped. Unknown ids are ignored.
    virtual void KillTimer(uint32_t id) = 0;

    virtual bool IsVisible() const = 0;
    virtual void Hide() = 0;
    // Moves the window's top-left corner to `pos` (screen pixels) without resizing or
    // activating it, and puts it at the top of the topmost band; with `show` it also shows it.
    virtual void PlaceTopMost(Point pos, bool show) = 0;
    // Puts the window at the top of the topmost band without moving or resizing it.
    virtual void RaiseTopMost() = 0;
    // The window's rectangle in screen pixels (it has no frame: outer and inner are the same).
    virtual Rect ScreenRect() const = 0;
    virtual Point ScreenToClient(Point screen) const = 0;

    // Gives the window a new size (the mascot drawn at another scale), its top-left corner staying
    // where it is. The caller then sets the shape again and repaints.
    virtual void Resize(int32_t width, int32_t height) = 0;
    // Gives the window a new shape; the window keeps its own copy from then on and redraws.
    virtual void SetShape(const Region& shape) = 0;
    // Invalidates the whole window without erasing and paints it before returning: the backend
    // calls WindowHandler::OnPaint synchronously.
    virtual void RepaintNow() = 0;
    // Called from OnPaint: copies the whole surface to the window at (0, 0). `palette` (may be
    // null) is the mascot palette, realised as a background palette on displays that have
    // palettes; true-colour displays ignore it.
    virtual void Present(const Surface& backBuffer, const Palette* palette) = 0;

    // Runs the platform's modal move loop, which drags the window with the mouse from the press
    // at client point `start` until the button is released; returns at once when no button is
    // down. The handler calls that may arrive meanwhile are listed in WindowHandler.h.
    virtual void RunMoveLoop(Point start) = 0;
    // Shows `menu` at `screen` (left and top aligned, right button tracks) and returns when it
    // closes. A chosen item's id is then posted to this window and reaches
    // WindowHandler::OnCommand after this call has returned. The handler calls that may arrive
    // while the menu is open are listed in WindowHandler.h.
    virtual void TrackPopupMenu(const Menu& menu, Point screen) = 0;

    // Posts a close request to this window (reaches WindowHandler::OnClose later).
    virtual void PostClose() = 0;
    // Destroys the window at once; its timers and the messages still queued for it end with it,
    // and the handler gets no further calls. Destroyed inside a nested loop (a close that came
    // while the menu, the move loop, a dialog or a message box was open), the loops end as soon
    // as the handler that destroyed it returns: the menu closes with no command posted, the
    // move loop leaves the window where it is, and when it is the main window the program's
    // dialogs and message boxes end as cancelled (see Ui.h). The core checks IsDestroyed()
    // after every nested loop and then leaves the window alone. Destroying the main window
    // ends the event loop once the outermost handler has returned (see EventLoop.h).
    virtual void Destroy() = 0;
    // Still answers, and Id() still gives the old id, after the window was destroyed.
    virtual bool IsDestroyed() const = 0;
};

}  // namespace mascot
