// The target picker: which window the mascot rides on, and what a tracking pass does about it.
// Desktop state goes in, "hide", "stay where you are" or "place on this edge" comes out; the
// mascot window gathers the state and carries the decision out, so the rules live here alone.
#pragma once

#include <cstdint>
#include <optional>

#include "ports/Types.h"

namespace mascot {

// Which windows carry the mascot, as the settings name it.
enum class TrackMode { AllWindows = 0, TaskbarOnly = 1, AllButTaskbar = 2 };

// The mode of a settings value; a value outside 0..2 rides on every window.
TrackMode TrackModeOf(int32_t fixed);

// The window a tracking pass looks at under `mode`: the taskbar, or the foreground window. With
// the taskbar in front and the taskbar excluded, the mascot itself is the candidate, so that it
// stays where it is. A null id when there is none.
WindowId CandidateWindow(TrackMode mode, WindowId foreground, WindowId taskbar, WindowId self);

// What the desktop says about the candidate window.
struct TargetFacts {
    // Its frame; nothing when there is no candidate or it vanished since it was named.
    std::optional<Rect> rect;
    // The top of the work area of the screen the frame is on.
    int32_t workAreaTop = 0;
    bool isSelf = false;       // the mascot's own window
    bool isMascot = false;     // another mascot, by its title
    bool isCompanion = false;  // the companion program's window, by title and class
    bool visible = false;
};

struct TrackDecision {
    enum class Kind { Hide, Stay, Place };
    Kind kind = Kind::Stay;
    Rect edge;  // the target's frame, for Place
};

// A target without a frame, or whose top edge lies at the top of its screen's work area or above
// it (a maximised window, a taskbar docked at the top), hides the mascot: there is no room above
// it. The companion, the mascot itself, another mascot and an invisible window leave it where it
// is. Any other window carries it.
TrackDecision PickTarget(const TargetFacts& facts);

// The edges the drag and a height change measure against: the foreground window's frame while
// there is a foreground window (an empty frame when it vanished), else the last target's edges.
Rect ReferenceEdge(WindowId foreground, const std::optional<Rect>& foregroundRect, const Rect& lastTarget);

}  // namespace mascot
