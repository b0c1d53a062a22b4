// What the core's mascot window implements. The backend calls these on its UI thread, one at a
// time, in the order the platform delivers the events; none of them is ever re-entered by the
// backend itself (the core may call its own handlers directly).
//
// Nested loops. Four calls of the core run a loop of their own before they return: the popup
// menu (Window::TrackPopupMenu), the move loop (Window::RunMoveLoop), dialogs and message boxes
// (Ui::RunDialog, Ui::MessageBox, Ui::ChooseOpenFile). While one runs, the backend goes on
// delivering to this handler:
//   - OnTimer and OnPaint;
//   - what other processes send (OnMascotTrack, OnCommand, OnClose; see ports/Messages.h)
//     and what was posted to the window before or during the loop (a close, say);
//   - the end of the session (OnQueryEndSession, OnEndSession).
// It never delivers mouse input to the window inside a nested loop: the menu, the move loop
// and the modal dialogs own the mouse while they run (the release that ends a move loop is the
// loop's own). A menu's chosen command is posted and arrives after TrackPopupMenu returned.
// A handler called inside a nested loop may itself start one (a command from another process
// may open a dialog while the menu is open); the inner loop ends first.
//
// Closing inside a nested loop. OnClose may arrive inside any of them (another mascot's
// close-all while the settings dialog is open, say); the handler destroys the window there. See
// Window::Destroy for what follows: every loop ends, the calls that ran them return, and the
// core then makes no further call on the window.
#pragma once

#include <cstdint>

#include "ports/Types.h"

namespace mascot {

class WindowHandler {
public:
    virtual ~WindowHandler() = default;

    // The window must be painted now: the handler presents its back buffer (Window::Present).
    // The backend never paints a background of its own: the back buffer is the only drawing.
    virtual void OnPaint() = 0;
    // A window timer of this window expired. Timers are one-shot from the core's point of view:
    // the handler kills and re-arms them itself.
    virtual void OnTimer(uint32_t id) = 0;

    // Mouse input in client pixels of the window.
    virtual void OnLButtonDown(Point client) = 0;
    // The second press of a quick double press arrives here instead of OnLButtonDown.
    virtual void OnLButtonDblClk(Point client) = 0;
    virtual void OnMouseMove(Point client) = 0;
    virtual void OnLButtonUp(Point client) = 0;
    virtual void OnRButtonDown(Point client) = 0;

    // A command: a popup-menu choice (posted after the menu closed) or one sent by another
    // process. Commands the window does not handle travel on to the application.
    virtual void OnCommand(uint32_t id) = 0;

    // A close request from any sender: the Exit command, close-all, the end of the session or
    // another process. The handler ends by calling Window::Destroy().
    virtual void OnClose() = 0;
    // The session is ending; return true to agree.
    virtual bool OnQueryEndSession() = 0;
    // The session really ends (ending true) or was cancelled (false); sent after the query.
    virtual void OnEndSession(bool ending) = 0;

    // Another process asks for one tracking pass now. There is no answer: the sender does not
    // wait for one (an X11 client message has no reply).
    virtual void OnMascotTrack() = 0;
};

}  // namespace mascot
