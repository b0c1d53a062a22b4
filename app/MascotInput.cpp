// The mouse on the mascot. The left button: a press runs the click handler at once and arms a
// drag; the first move away from the press point drags the mascot along its target's top edge.
// The right button opens the context menu.
#include <algorithm>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "placement/Placement.h"
#include "placement/TargetPicker.h"
#include "ports/Platform.h"

namespace mascot {

void CMainFrame::OnLButtonDown(Point point) {
    m_bDragArmed = true;
    m_ptPress = point;
    if (m_script.m_clickTarget != kNoClickHandler) {
        // Exactly as if the script timer had fired: the pending wait is cancelled.
        if (Tracing())
            Trace(MascotEvent{"click"}.Int("target", m_script.m_clickTarget));
        m_script.m_pc = m_script.m_clickTarget;
        OnTimer(kTimerScript);
    }
}

// The second press of a quick double press arrives here and runs nothing.
void CMainFrame::OnLButtonDblClk(Point) {}

void CMainFrame::OnLButtonUp(Point) {
    m_bDragArmed = false;
}

void CMainFrame::OnMouseMove(Point point) {
    // Any difference from the press point starts a drag: there is no threshold.
    if (!m_bDragArmed || point == m_ptPress || !HasWindow())
        return;
    m_bDragArmed = false;
    m_bTracking = false;
    Desktop& desktop = m_app.GetPlatform().desktop;
    const Point before = desktop.CursorPos();
    m_pWnd->RunMoveLoop(point);
    // Closed during the drag: the position stays as the close saved it.
    if (!HasWindow())
        return;
    const Point after = desktop.CursorPos();
    m_pWnd->Hide();

    // Only the horizontal travel counts, measured against the window the user works in now.
    const WindowId foreground = desktop.ForegroundWindow();
    const Rect edge = ReferenceEdgeNow(foreground);
    const int32_t change =
        DragPercentChange(after.x - before.x, PlacementSlack(edge.left, edge.right, FrameWidth()));
    m_nPosition = std::clamp(m_nPosition + change, 0, 100);

    m_bTracking = true;
    OnMascotTrack();
}

// The context menu: tracking pauses while it is open.
void CMainFrame::OnRButtonDown(Point) {
    if (!HasWindow())
        return;
    m_bTracking = false;
    const Point cursor = m_app.GetPlatform().desktop.CursorPos();
    m_pWnd->TrackPopupMenu(BuildContextMenu(Data(), m_script.m_patternChoice), cursor);
    m_bTracking = true;
}

}  // namespace mascot
