// What a compositor's window list says about the desktop at one moment, in the compositor's
// layout coordinates (device pixels of the whole desktop). Every compositor's reader fills the
// same structure, so the Wayland desktop knows no compositor's wire format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/Types.h"

namespace mascot {

struct SnapshotOutput {
    std::string name;  // the compositor's name of the output (HEADLESS-1, DP-2)
    Rect rect;         // the whole output
    Rect usable;       // the output minus the panels that reserve room on it (the work area)
};

struct SnapshotWindow {
    uint64_t id = 0;       // the compositor's id, never 0
    std::string title;     // UTF-8 as the compositor reports it
    std::string appClass;  // the application id, or the X11 class of an XWayland window
    Rect frame;            // the outer frame: the title bar and borders included
    bool visible = false;  // on a workspace that is shown
    bool fullscreen = false;
    bool floating = false;
    bool maximized = false;  // said only by compositors that have the notion (not sway)
    int64_t pid = 0;         // 0 when unknown
};

struct DesktopSnapshot {
    std::vector<SnapshotOutput> outputs;
    // Most recently focused first, which is what stands for the stacking order.
    std::vector<SnapshotWindow> windows;
    // The window that has the focus, an index into `windows`; none while the focus is on an
    // empty workspace (or on something that is no window).
    std::optional<size_t> focused;
    // The panels (taskbars, docks) where the compositor says where they are; sway does not.
    std::vector<Rect> panels;
};

}  // namespace mascot
