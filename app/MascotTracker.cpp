/*
 * Places the mascot window on a target window's top edge. Track reads the desktop into
 * TargetFacts: the candidate's rectangle, the work area top, the title, the class and visibility.
 * PickTarget then chooses hide, stay or place, and PlaceOn turns the chosen edge into a screen
 * point with PlacementX and PlacementY at the screen scale. SetHeight and Drop use the same
 * formula against ReferenceEdgeNow, which falls back on m_rcTarget, the edges PlaceOn last stored.
 * Until the first placement, m_rcTarget is a default Rect.
 */
#include "app/MascotTracker.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/AppSettings.h"
#include "app/MascotWindow.h"
#include "placement/Placement.h"
#include "placement/TargetPicker.h"
#include "ports/Desktop.h"
#include "ports/Window.h"

namespace mascot {

MascotTracker::MascotTracker(Window& window, Desktop& desktop, const AppSettings& settings)
    : m_window(window), m_desktop(desktop), m_settings(settings) {}

void MascotTracker::HideIfVisible() {
    if (!m_window.IsDestroyed() && m_window.IsVisible())
        m_window.Hide();
}

void MascotTracker::Track() {
    if (m_window.IsDestroyed())
        return;
    const WindowId self = m_window.Id();
    // The track mode comes from the "Fixed" setting, read again on every pass, so a settings
    // change takes effect at the next pass.
    const WindowId target = CandidateWindow(TrackModeOf(m_settings.User().m_nFixed),
                                            m_desktop.ForegroundWindow(), m_desktop.Taskbar(), self);

    TargetFacts facts;
    // With no candidate, or no rectangle for it, the other facts keep their defaults and
    // PickTarget decides on the missing rect alone.
    facts.rect = target ? m_desktop.WindowRect(target) : std::nullopt;
    if (facts.rect) {
        facts.workAreaTop = m_desktop.WorkArea(*facts.rect).top;
        const std::string title = m_desktop.WindowTitle(target);
        // isSelf is true only for this window's id, while isMascot is true for any window with the
        // mascot title, this one included.
        facts.isSelf = target == self;
        facts.isMascot = title == kMascotWindowTitle;
        facts.isCompanion = title == kCompanionTitle && m_desktop.WindowClass(target) == kCompanionClass;
        facts.visible = m_desktop.IsWindowVisible(target);
    }
    const TrackDecision decision = PickTarget(facts);
    switch (decision.kind) {
        case TrackDecision::Kind::Hide:
            HideIfVisible();
            break;
        case TrackDecision::Kind::Stay:
            break;
        case TrackDecision::Kind::Place:
            PlaceOn(decision.edge);
            break;
    }
}

void MascotTracker::PlaceOn(const Rect& target) {
    const int32_t x = PlacementX(target.left, target.right, ScreenWidth(), m_nPosition);
    const int32_t y = PlacementY(target.top, ScreenHeight());
    // With TopMost on, the placement is sent on every pass; with it off, only when x or y differs
    // from the last placement.
    if (m_settings.User().m_bTopMost != 0 || x != m_nLastX || y != m_nLastY)
        m_window.PlaceTopMost(Point{x, y}, false);
    // A hidden window gets a second call with show set, so a mascot hidden by Drop or SetHeight
    // reappears here even when its place did not change.
    if (!m_window.IsVisible())
        m_window.PlaceTopMost(Point{x, y}, true);
    m_nLastX = x;
    m_nLastY = y;
    // Only left, top and right matter as a later reference; bottom is stored as 0.
    m_rcTarget = Rect{target.left, target.top, target.right, 0};
}

Rect MascotTracker::ReferenceEdgeNow(WindowId foreground) const {
    return ReferenceEdge(foreground, foreground ? m_desktop.WindowRect(foreground) : std::nullopt,
                         m_rcTarget);
}

void MascotTracker::SetHeight(int32_t height, bool buttonHeld) {
    // An equal height returns at once; the initial -1 makes the first height take effect.
    if (height == m_height)
        return;
    m_height = height;
    if (m_window.IsDestroyed())
        return;
    if (!buttonHeld)
        HideIfVisible();
    const WindowId foreground = m_desktop.ForegroundWindow();
    if (foreground && foreground == m_window.Id())
        return;  // a mascot hidden above stays hidden until a tracking pass shows it
    // Without a foreground window the vertical reference is the last target's top edge,
    // remembered beside its left and right edges, so the mascot keeps riding on the edge it was on.
    const Rect edge = ReferenceEdgeNow(foreground);
    const int32_t x = PlacementX(edge.left, edge.right, ScreenWidth(), m_nPosition);
    const int32_t y = PlacementY(edge.top, ScreenHeight());
    // The new place is not stored in m_nLastX/m_nLastY, so the next pass still compares against
    // the last pass's place.
    if (x != m_nLastX || y != m_nLastY)
        m_window.PlaceTopMost(Point{x, y}, false);
}

void MascotTracker::Drop(int32_t travel) {
    // The window stays hidden until the pass below places it; PlaceOn shows it because it finds it
    // invisible, while a Hide or Stay decision leaves it hidden.
    m_window.Hide();
    // Only the horizontal travel counts, measured against the window the user works in now.
    const Rect edge = ReferenceEdgeNow(m_desktop.ForegroundWindow());
    const int32_t change = DragPercentChange(travel, PlacementSlack(edge.left, edge.right, ScreenWidth()));
    // Clamped to the 0..100 range: a position of 95 with a change of 12 becomes 100, and 3 with a
    // change of -8 becomes 0.
    m_nPosition = std::clamp(m_nPosition + change, 0, 100);
    // This resumes the tracking that OnMouseMove paused before the move loop.
    m_bTracking = true;
    Track();
}

void MascotTracker::SetPositionPercent(int32_t percent) {
    m_nPosition = std::clamp(percent, 0, 100);
}

}  // namespace mascot
