// The desktop as a compositor's plug-in reported it, answering what the X11 desktop port asks
// about the windows the X server cannot see. Plain C++: desktop state in, answers out.
//
// Its windows have ids of their own, the compositor's ids with kReportedBit set, which no X11
// window id has (X11 ids have 29 bits), so that both kinds can be told apart and walked together.
// The panels the report names stand as windows too (kPanelBit besides), so that a mascot told to
// sit on the taskbar finds one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "backends/ipc/DesktopSnapshot.h"
#include "ports/Types.h"

namespace mascot {

class ReportedDesktop {
public:
    static constexpr uint64_t kReportedBit = uint64_t{1} << 60;
    static constexpr uint64_t kPanelBit = uint64_t{1} << 59;

    ReportedDesktop() = default;
    // `snapshot` is in X11 coordinates already (ToScreen).
    explicit ReportedDesktop(DesktopSnapshot snapshot) : m_snapshot(std::move(snapshot)) {}

    static bool IsReported(WindowId window) { return (window.Value() & kReportedBit) != 0; }

    // The focused window; `self` while a window of the process `ownPid` has the focus (a dialog
    // of the mascot's own is never its target); no window while nothing has the focus.
    WindowId Foreground(int64_t ownPid, WindowId self) const;
    // The largest panel, or no window.
    WindowId Taskbar() const;
    // A reported window or panel; null for any other id.
    const SnapshotWindow* Find(WindowId window) const;
    std::optional<Rect> WindowRect(WindowId window) const;
    // The usable part of the output that holds the largest part of `rect`, or of the nearest
    // one; nothing when the report names no output.
    std::optional<Rect> WorkArea(const Rect& rect) const;
    // The windows, top of the stacking order first.
    std::vector<WindowId> Order() const;

    const DesktopSnapshot& Snapshot() const { return m_snapshot; }

private:
    DesktopSnapshot m_snapshot;
    // The panels, as windows.
    std::vector<SnapshotWindow> m_panels = PanelsOf(m_snapshot);

    static std::vector<SnapshotWindow> PanelsOf(const DesktopSnapshot& snapshot);
};

// The compositor lays its outputs out in its own pixels; XWayland's screen has the same size on
// GNOME Shell 43 and 44 (and on every compositor that scales X11 windows itself), but a
// compositor that gives XWayland the outputs' device pixels (GNOME's native scaling for X11
// clients) makes the X screen larger by the scale. The report is mapped onto the X screen
// `screenWidth` x `screenHeight` by that ratio when both sides agree on one; false (and the
// report unchanged) when they do not, which leaves the caller to say so.
bool ToScreen(DesktopSnapshot& snapshot, int32_t screenWidth, int32_t screenHeight);

}  // namespace mascot
