// The tracking pass and the other users of the placement formula: SetPosition and SetHeight.
// The pass decides ten times a second which window the mascot rides on, whether it hides, stays
// where it is, or moves there.
#include <algorithm>
#include <optional>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "placement/Placement.h"
#include "placement/TargetPicker.h"
#include "ports/Platform.h"

namespace mascot {

void CMainFrame::HideIfVisible() {
    if (HasWindow() && m_pWnd->IsVisible())
        m_pWnd->Hide();
}

void CMainFrame::OnMascotTrack() {
    if (!HasWindow())
        return;
    Desktop& desktop = m_app.GetPlatform().desktop;
    const WindowId self = m_pWnd->Id();
    const WindowId target =
        CandidateWindow(TrackModeOf(m_app.m_nFixed), desktop.ForegroundWindow(), desktop.Taskbar(), self);

    TargetFacts facts;
    facts.rect = target ? desktop.WindowRect(target) : std::nullopt;
    if (facts.rect) {
        facts.workAreaTop = desktop.WorkArea(*facts.rect).top;
        const std::string title = desktop.WindowTitle(target);
        facts.isSelf = target == self;
        facts.isMascot = title == kMascotWindowTitle;
        facts.isCompanion = title == kCompanionTitle && desktop.WindowClass(target) == kCompanionClass;
        facts.visible = desktop.IsWindowVisible(target);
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

void CMainFrame::PlaceOn(const Rect& target) {
    const int32_t x = PlacementX(target.left, target.right, FrameWidth(), m_nPosition);
    const int32_t y = PlacementY(target.top, m_script.m_height);
    if (m_app.m_bTopMost != 0 || x != m_nLastX || y != m_nLastY)
        m_pWnd->PlaceTopMost(Point{x, y}, false);
    if (!m_pWnd->IsVisible())
        m_pWnd->PlaceTopMost(Point{x, y}, true);
    m_nLastX = x;
    m_nLastY = y;
    m_rcTarget = Rect{target.left, target.top, target.right, 0};
}

Rect CMainFrame::ReferenceEdgeNow(WindowId foreground) const {
    Desktop& desktop = m_app.GetPlatform().desktop;
    return ReferenceEdge(foreground, foreground ? desktop.WindowRect(foreground) : std::nullopt, m_rcTarget);
}

void CMainFrame::SetPositionPercent(int32_t percent) {
    m_nPosition = std::clamp(percent, 0, 100);
}

void CMainFrame::SetPosition(uint16_t percent) {
    m_nPosition = percent > 100 ? 100 : percent;
    if (Tracing())
        Trace(MascotEvent{"position"}.Int("value", m_nPosition));
    OnMascotTrack();
}

void CMainFrame::SetHeight(uint16_t height) {
    if (Tracing())
        Trace(MascotEvent{"height"}.Int("value", height));
    if (height == m_script.m_height)
        return;
    m_script.m_height = height;
    if (!HasWindow())
        return;
    if (!m_bDragArmed)
        HideIfVisible();
    Desktop& desktop = m_app.GetPlatform().desktop;
    const WindowId foreground = desktop.ForegroundWindow();
    if (foreground && foreground == m_pWnd->Id())
        return;  // a mascot hidden above stays hidden until a tracking pass shows it
    // Without a foreground window the vertical reference is the last target's top edge,
    // remembered beside its left and right edges, so the mascot keeps riding on the edge it was on.
    const Rect edge = ReferenceEdgeNow(foreground);
    const int32_t x = PlacementX(edge.left, edge.right, FrameWidth(), m_nPosition);
    const int32_t y = PlacementY(edge.top, m_script.m_height);
    if (x != m_nLastX || y != m_nLastY)
        m_pWnd->PlaceTopMost(Point{x, y}, false);
}

}  // namespace mascot
