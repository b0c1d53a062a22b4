// The mascot's place on its target. The tracker holds the placement state (the position
// percentage, the height above the edge, where the last pass put the window and on which edges)
// and runs everything that places the window by the placement formula: the tracking pass, ten
// times a second and on request, the re-placing after a height change, and the drop at the end
// of a drag. The desktop state goes in through the Desktop port, the decision comes from the
// target picker, and only the placement requests go out to the window.
#pragma once

#include <cstdint>

#include "ports/Types.h"

namespace mascot {

class AppSettings;
class Desktop;
class Window;

// The companion program's window, which the mascot leaves alone.
inline constexpr const char* kCompanionTitle = "Fegli";
inline constexpr const char* kCompanionClass = "FEGLI";

class MascotTracker {
public:
    // The settings give the track mode ("Fixed") and the topmost switch ("TopMost") at every pass.
    MascotTracker(Window& window, Desktop& desktop, const AppSettings& settings);

    // The mascot's width, fixed once the data is loaded: the slack of an edge is its length less
    // this.
    void SetFrameWidth(int32_t width) { m_frameWidth = width; }
    // The factor the mascot is drawn at: the window is the frame and the height this many times
    // as large on the screen (the script's heights stay in frame pixels).
    void SetScale(int32_t factor) { m_scale = factor; }
    int32_t Scale() const { return m_scale; }

    // One tracking pass: picks the target by the track mode and hides the mascot, leaves it where
    // it is, or places it on the target's top edge at the position percentage, showing it when
    // it is hidden. A placement moves the window only when the place changed (on every pass with
    // "TopMost") and is remembered. Nothing once the window is gone.
    void Track();

    // A height change: the mascot rises `height` pixels above its edge from now on. Unless the
    // height is the one it has, the mascot is hidden (not while the user holds the mouse button
    // on it, `buttonHeld`) and moved against the foreground window, or the last target's edges
    // when there is none; it is neither shown nor is the place remembered, which is the next
    // pass's business. While the mascot itself is the foreground window it is not moved.
    void SetHeight(int32_t height, bool buttonHeld);

    // The end of a drag whose cursor travelled `travel` pixels to the right (negative: left):
    // hides the mascot, changes the percentage by the travel over the slack of the foreground
    // window (or of the last target's edges without one), clamped to 0..100, resumes tracking
    // and runs a pass, which puts the mascot back on its target.
    void Drop(int32_t travel);

    // Sets the position percentage, clamped to 0..100, without a pass.
    void SetPositionPercent(int32_t percent);
    int32_t Position() const { return m_nPosition; }
    int32_t Height() const { return m_height; }

    // Whether the tracking timer's passes run: a menu, a drag or a dialog pauses them while it
    // is open. A pass asked for directly runs either way.
    bool IsTracking() const { return m_bTracking; }
    void SetTracking(bool on) { m_bTracking = on; }

    // Where the last pass placed the window; (-1, -1) before the first placement.
    Point LastPlacement() const { return Point{m_nLastX, m_nLastY}; }

    // Hides the mascot when it is shown.
    void HideIfVisible();

private:
    void PlaceOn(const Rect& target);
    // The edges a drag or a height change measures against (see ReferenceEdge).
    Rect ReferenceEdgeNow(WindowId foreground) const;

    Window& m_window;
    Desktop& m_desktop;
    const AppSettings& m_settings;
    // The window's width and the height above the edge on the screen.
    int32_t ScreenWidth() const { return m_frameWidth * m_scale; }
    int32_t ScreenHeight() const { return m_height * m_scale; }

    int32_t m_frameWidth = 0;
    int32_t m_scale = 1;

    int32_t m_nPosition = 0;
    // No height change can produce -1, so the first one always takes effect.
    int32_t m_height = -1;
    int32_t m_nLastX = -1;
    int32_t m_nLastY = -1;
    // The last target's left, top and right edges: a drag or a height change without a
    // foreground window measures against them.
    Rect m_rcTarget;
    bool m_bTracking = false;
};

}  // namespace mascot
