// The tracking pass and the other users of the placement formula: SetPosition and SetHeight.
// The pass decides ten times a second which window the mascot rides on, whether it hides, stays
// where it is, or moves there.
#include <optional>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "placement/Placement.h"
#include "platform/Platform.h"

namespace mascot {
namespace {

enum class TrackMode { AllWindows = 0, TaskbarOnly = 1, AllButTaskbar = 2 };

TrackMode ModeOf(int32_t fixed) {
    // A value from the settings file outside 0..2 rides on every window.
    return fixed == 1 ? TrackMode::TaskbarOnly : fixed == 2 ? TrackMode::AllButTaskbar : TrackMode::AllWindows;
}

// A target whose top edge lies at the top of its screen's work area or above it never carries
// the mascot: there is no room above it. That is a maximised window (also one under a top panel
// or on a second screen), and a taskbar docked at the top. On a single screen without panels it
// is a top at 0 or less.
bool AtTopOfWorkArea(Desktop& desktop, const Rect& target) {
    return target.top <= desktop.WorkArea(target).top;
}

}  // namespace

void CMainFrame::HideIfVisible() {
    if (HasWindow() && m_pWnd->IsVisible())
        m_pWnd->Hide();
}

void CMainFrame::OnMascotTrack() {
    if (!HasWindow())
        return;
    Desktop& desktop = m_app.GetPlatform().desktop;
    const WindowId self = m_pWnd->Id();

    WindowId target;
    switch (ModeOf(m_app.m_nFixed)) {
        case TrackMode::TaskbarOnly:
            target = desktop.Taskbar();
            break;
        case TrackMode::AllButTaskbar:
            target = desktop.ForegroundWindow();
            // With the taskbar in front the mascot itself is the target: it stays where it is.
            if (target && target == desktop.Taskbar())
                target = self;
            break;
        case TrackMode::AllWindows:
            target = desktop.ForegroundWindow();
            break;
    }
    // A target that vanished since it was named has no edge to ride on either.
    const std::optional<Rect> rect = target ? desktop.WindowRect(target) : std::nullopt;
    if (!rect || AtTopOfWorkArea(desktop, *rect)) {
        HideIfVisible();
        return;
    }
    const std::string title = desktop.WindowTitle(target);
    if (title == kCompanionTitle && desktop.WindowClass(target) == kCompanionClass)
        return;
    if (target == self || title == kMascotWindowTitle || !desktop.IsWindowVisible(target))
        return;
    PlaceOn(rect->left, rect->top, rect->right);
}

void CMainFrame::PlaceOn(int32_t left, int32_t top, int32_t right) {
    const int32_t x = PlacementX(left, right, FrameWidth(), m_nPosition);
    const int32_t y = PlacementY(top, m_script.m_height);
    if (m_app.m_bTopMost != 0 || x != m_nLastX || y != m_nLastY)
        m_pWnd->PlaceTopMost(Point{x, y}, false);
    if (!m_pWnd->IsVisible())
        m_pWnd->PlaceTopMost(Point{x, y}, true);
    m_nLastX = x;
    m_nLastY = y;
    m_nTargetLeft = left;
    m_nTargetRight = right;
    m_nTargetTop = top;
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
    int32_t left = m_nTargetLeft;
    int32_t right = m_nTargetRight;
    // Only the left and right edges of the last target are part of the placement state; without
    // a foreground window the vertical reference is the last target's top edge, remembered beside
    // them, so the mascot keeps riding on the edge it was on.
    int32_t top = m_nTargetTop;
    if (foreground) {
        const Rect rect = desktop.WindowRect(foreground).value_or(Rect{});
        left = rect.left;
        top = rect.top;
        right = rect.right;
    }
    const int32_t x = PlacementX(left, right, FrameWidth(), m_nPosition);
    const int32_t y = PlacementY(top, m_script.m_height);
    if (x != m_nLastX || y != m_nLastY)
        m_pWnd->PlaceTopMost(Point{x, y}, false);
}

}  // namespace mascot
