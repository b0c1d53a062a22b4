/*
 * Holds the picker's rules as functions of their arguments alone: the settings value maps to a
 * mode, the mode and ids name a candidate, the gathered facts become a hide, stay or place
 * decision, and the reference edge comes from the foreground frame or the last target.
 */
#include "placement/TargetPicker.h"

namespace mascot {

TrackMode TrackModeOf(int32_t fixed) {
    return fixed == 1   ? TrackMode::TaskbarOnly
           : fixed == 2 ? TrackMode::AllButTaskbar
                        : TrackMode::AllWindows;
}

WindowId CandidateWindow(TrackMode mode, WindowId foreground, WindowId taskbar, WindowId self) {
    switch (mode) {
        case TrackMode::TaskbarOnly:
            return taskbar;
        case TrackMode::AllButTaskbar:
            return foreground && foreground == taskbar ? self : foreground;
        case TrackMode::AllWindows:
            break;
    }
    return foreground;
}

TrackDecision PickTarget(const TargetFacts& facts) {
    // The hide test comes first, so even the mascot itself or a companion whose top lies at the
    // work area top hides.
    if (!facts.rect || facts.rect->top <= facts.workAreaTop)
        return TrackDecision{TrackDecision::Kind::Hide, {}};
    if (facts.isCompanion || facts.isSelf || facts.isMascot || !facts.visible)
        return TrackDecision{TrackDecision::Kind::Stay, {}};
    return TrackDecision{TrackDecision::Kind::Place, *facts.rect};
}

Rect ReferenceEdge(WindowId foreground, const std::optional<Rect>& foregroundRect, const Rect& lastTarget) {
    if (foreground)
        return foregroundRect.value_or(Rect{});
    return lastTarget;
}

}  // namespace mascot
