// The other windows of a Wayland desktop come from the compositor's own channel: the standard
// protocols give no window's place. One implementation per compositor (sway's IPC now; Hyprland's
// or niri's sockets, Wayfire's IPC, a GNOME Shell extension would be others; a KWin script is one), all
// behind this interface, so the mascot's surface and the desktop port know none of them.
#pragma once

#include <cstdint>
#include <string>

#include "backends/ipc/DesktopSnapshot.h"

namespace mascot {

class WindowList {
public:
    virtual ~WindowList() = default;

    // The compositor's name, for messages.
    virtual const char* Name() const = 0;
    // The desktop as the compositor last told it; read again when the compositor reported a
    // change, or could not have reported one that matters (see NextPass). Null while the
    // compositor cannot be read.
    virtual const DesktopSnapshot* Current() = 0;
    // Called when the program has handled what was pending and is about to wait: the queries of one
    // burst (a tracking pass) are answered from one snapshot. `framesAsked` says whether they asked
    // for a window's frame; a compositor that reports no moves then reads afresh next time.
    virtual void NextPass(bool framesAsked) = 0;

    // The descriptor that becomes readable when the compositor reports a change (-1: none), and
    // what to call then. ReadChanges returns false once the compositor said it is going away.
    virtual int ChangeFd() const = 0;
    virtual bool ReadChanges() = 0;
    // Whether ReadChanges left reports unread that the descriptor no longer shows (it reads a
    // flood in portions): the caller calls it again soon, after other events had their turn.
    virtual bool ChangesPending() const = 0;

    // Gives a window the focus; asks a window to close, as its close button would.
    virtual void Focus(uint64_t id) = 0;
    virtual void Close(uint64_t id) = 0;

    // The program's own menus and dialogs are ordinary windows to the compositor (Qt cannot make
    // them anything else): they are to float above the others, never to be tiled among them, and
    // the menu opens where the pointer is.
    virtual void FloatWindowsOf(int64_t pid) = 0;
    virtual void MoveWindow(uint64_t id, int32_t x, int32_t y) = 0;
};

}  // namespace mascot
