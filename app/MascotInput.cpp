/*
 * Routes the mascot window's mouse events. A left press records the press point and arms a drag,
 * and sends the script to its click handler when one is set. The first move off that point hands
 * the window to the platform's move loop, then passes the cursor's horizontal travel to the
 * tracker. The right button shows the context menu; tracking is off while it is open.
 */
#include "app/MascotInput.h"

#include "app/MascotTracker.h"
#include "ports/Desktop.h"
#include "ports/Window.h"
#include "script/ScriptState.h"
#include "ui/ContextMenu.h"

namespace mascot {

MascotInput::MascotInput(Window& window, Desktop& desktop, MascotTracker& tracker, ScriptState& script,
                         const MascotData& data, const MascotObserver& trace)
    : m_window(window),
      m_desktop(desktop),
      m_tracker(tracker),
      m_script(script),
      m_data(data),
      m_trace(trace) {}

bool MascotInput::OnLButtonDown(Point point) {
    m_bDragArmed = true;
    m_ptPress = point;
    if (m_script.m_clickTarget == kNoClickHandler)
        return false;
    if (m_trace)
        m_trace(MascotEvent{"click"}.Int("target", m_script.m_clickTarget));
    m_script.m_pc = m_script.m_clickTarget;
    return true;
}

void MascotInput::OnLButtonUp(Point) {
    m_bDragArmed = false;
}

void MascotInput::OnMouseMove(Point point) {
    if (!m_bDragArmed || point == m_ptPress || m_window.IsDestroyed())
        return;
    m_bDragArmed = false;
    m_tracker.SetTracking(false);
    // The travel is measured from the cursor before and after the move loop, not from the window's
    // position.
    const Point before = m_desktop.CursorPos();
    m_window.RunMoveLoop(point);
    // Closed during the drag: the position stays as the close saved it.
    if (m_window.IsDestroyed())
        return;
    const Point after = m_desktop.CursorPos();
    m_tracker.Drop(after.x - before.x);
}

void MascotInput::OnRButtonDown(Point) {
    if (m_window.IsDestroyed())
        return;
    m_tracker.SetTracking(false);
    const Point cursor = m_desktop.CursorPos();
    m_window.TrackPopupMenu(BuildContextMenu(m_data, m_script.m_patternChoice), cursor);
    m_tracker.SetTracking(true);
}

}  // namespace mascot
