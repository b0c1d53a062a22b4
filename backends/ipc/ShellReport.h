// The desktop as a desktop shell's plug-in of ours reports it (the GNOME Shell extension, the KWin
// script): one JSON object per report, sent over D-Bus whenever something the mascots follow
// changed. It is another process's text: a report that is not an object of the known version is
// refused with its reason; an entry that lacks what the snapshot needs, or carries an absurd
// rectangle, is left out and named, and the rest of the report is still read.
//
//   {"version": 1,
//    "outputs": [{"name": "Virtual-1", "rect": [0, 0, 1280, 800], "usable": [0, 32, 1280, 768]}],
//    "panels": [[0, 0, 1280, 32]],
//    "windows": [{"id": 17, "title": "Editor", "class": "org.example.Editor", "frame": [x, y, w, h],
//                 "pid": 1234, "visible": true, "fullscreen": false, "maximized": false}],
//    "focused": 17}
//
// Rectangles are [x, y, width, height] in the compositor's layout pixels. `windows` lists the top
// of the stacking order first; `focused` (an id, null or absent) names the window with the focus.
// Unknown members are ignored, so that a later plug-in may say more to an older program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/ipc/DesktopSnapshot.h"

namespace mascot {

inline constexpr int64_t kShellReportVersion = 1;

struct ShellReportResult {
    std::optional<DesktopSnapshot> snapshot;
    // Why the report was refused; for a usable report, the first entry that was left out ("" when
    // none was).
    std::string error;
};

ShellReportResult ParseShellReport(std::string_view text);

}  // namespace mascot
