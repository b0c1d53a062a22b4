/*
 * Turns a reported desktop snapshot (windows, panels and outputs) into answers to desktop queries.
 * Every id handed out carries kReportedBit, and panels, which arrive as bare rectangles, get ids
 * that also carry kPanelBit, so Find can tell which list to search. WorkArea picks the output a
 * rectangle lies on. ToScreen first rescales the snapshot's coordinates to the X screen's size
 * where the layout is a uniform scale of it.
 */
#include "backends/x11/ReportedDesktop.h"

#include <algorithm>
#include <cmath>

namespace mascot {
namespace {

// The intersection's width and height are computed in 64 bits; disjoint or edge-touching
// rectangles give 0. For example, {0,0,10,10} and {5,5,20,20} give 5*5 = 25.
int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t w = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t h = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The gap along each axis is 0 where the rectangles overlap on that axis. For example, a.right 10
// and b.left 13 give dx 3.
int64_t DistanceSquared(const Rect& a, const Rect& b) {
    const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// Reported ids are at most 2^53 (they travel as JavaScript numbers), below both marker bits.
WindowId WindowOf(uint64_t id) {
    return WindowId(ReportedDesktop::kReportedBit | id);
}

// Each edge is scaled on its own and rounded to the nearest pixel, so 1280 at scale 1.5 becomes
// 1920.
Rect Scaled(const Rect& r, double sx, double sy) {
    const auto at = [](int32_t v, double s) { return static_cast<int32_t>(std::lround(v * s)); };
    return Rect{at(r.left, sx), at(r.top, sy), at(r.right, sx), at(r.bottom, sy)};
}

}  // namespace

std::vector<SnapshotWindow> ReportedDesktop::PanelsOf(const DesktopSnapshot& snapshot) {
    std::vector<SnapshotWindow> panels;
    for (size_t i = 0; i < snapshot.panels.size(); ++i) {
        SnapshotWindow panel;
        // Numbering starts at 1, so even the first panel's id has a non-zero part below kPanelBit.
        panel.id = kPanelBit | (i + 1);
        panel.frame = snapshot.panels[i];
        panel.visible = true;
        panels.push_back(panel);
    }
    return panels;
}

WindowId ReportedDesktop::Foreground(int64_t ownPid, WindowId self) const {
    // No focus reported, or an index past the window list, gives the null id.
    if (!m_snapshot.focused || *m_snapshot.focused >= m_snapshot.windows.size())
        return WindowId();
    const SnapshotWindow& focused = m_snapshot.windows[*m_snapshot.focused];
    // A focused window of this process stands for self; an ownPid of 0 or less never matches.
    if (ownPid > 0 && focused.pid == ownPid)
        return self;
    return WindowOf(focused.id);
}

WindowId ReportedDesktop::Taskbar() const {
    const SnapshotWindow* best = nullptr;
    int64_t bestArea = 0;
    // The largest panel by area counts as the taskbar; on a tie the first is kept, and a zero-area
    // panel is never chosen.
    for (const SnapshotWindow& panel : m_panels) {
        const int64_t area = int64_t{panel.frame.Width()} * panel.frame.Height();
        if (area > bestArea) {
            best = &panel;
            bestArea = area;
        }
    }
    return best ? WindowOf(best->id) : WindowId();
}

const SnapshotWindow* ReportedDesktop::Find(WindowId window) const {
    if (!IsReported(window))
        return nullptr;
    // Once kReportedBit is stripped, kPanelBit alone decides which list holds the id.
    const uint64_t id = window.Value() & ~kReportedBit;
    const std::vector<SnapshotWindow>& list = (id & kPanelBit) != 0 ? m_panels : m_snapshot.windows;
    const auto it = std::find_if(list.begin(), list.end(), [&](const SnapshotWindow& w) { return w.id == id; });
    return it == list.end() ? nullptr : &*it;
}

std::optional<Rect> ReportedDesktop::WindowRect(WindowId window) const {
    const SnapshotWindow* found = Find(window);
    return found ? std::optional<Rect>(found->frame) : std::nullopt;
}

std::optional<Rect> ReportedDesktop::WorkArea(const Rect& rect) const {
    const std::vector<SnapshotOutput>& outputs = m_snapshot.outputs;
    if (outputs.empty())
        return std::nullopt;
    // The comparator ranks outputs by larger overlap first, then by smaller distance, so a
    // rectangle off every output falls to the nearest one.
    const auto best = std::min_element(outputs.begin(), outputs.end(), [&](const SnapshotOutput& a, const SnapshotOutput& b) {
        const int64_t oa = OverlapArea(rect, a.rect);
        const int64_t ob = OverlapArea(rect, b.rect);
        if (oa != ob)
            return oa > ob;
        return DistanceSquared(rect, a.rect) < DistanceSquared(rect, b.rect);
    });
    return best->usable;
}

std::vector<WindowId> ReportedDesktop::Order() const {
    std::vector<WindowId> order;
    for (const SnapshotWindow& window : m_snapshot.windows)
        order.push_back(WindowOf(window.id));
    for (const SnapshotWindow& panel : m_panels)
        order.push_back(WindowOf(panel.id));
    return order;
}

// Returns false only when the layout's extent differs from the screen and no acceptable uniform
// scale maps one onto the other; no outputs or a non-positive screen size leaves the snapshot as
// it is.
bool ToScreen(DesktopSnapshot& snapshot, int32_t screenWidth, int32_t screenHeight) {
    if (snapshot.outputs.empty() || screenWidth <= 0 || screenHeight <= 0)
        return true;
    Rect all = snapshot.outputs.front().rect;
    for (const SnapshotOutput& output : snapshot.outputs) {
        all.left = std::min(all.left, output.rect.left);
        all.top = std::min(all.top, output.rect.top);
        all.right = std::max(all.right, output.rect.right);
        all.bottom = std::max(all.bottom, output.rect.bottom);
    }
    // The X screen's origin is the layout's: both start at the top left output.
    if (all.left != 0 || all.top != 0 || all.right <= 0 || all.bottom <= 0)
        return all.right == screenWidth && all.bottom == screenHeight;
    if (all.right == screenWidth && all.bottom == screenHeight)
        return true;
    // For example, a 1920x1080 layout on a 2880x1620 screen gives sx = sy = 1.5, and every
    // rectangle is scaled by it.
    const double sx = static_cast<double>(screenWidth) / all.right;
    const double sy = static_cast<double>(screenHeight) / all.bottom;
    // One scale for both directions, within a pixel's rounding, and a plausible one.
    if (std::abs(sx - sy) * std::max(all.right, all.bottom) > 1.0 || sx < 0.25 || sx > 4.0)
        return false;
    for (SnapshotOutput& output : snapshot.outputs) {
        output.rect = Scaled(output.rect, sx, sy);
        output.usable = Scaled(output.usable, sx, sy);
    }
    for (Rect& panel : snapshot.panels)
        panel = Scaled(panel, sx, sy);
    for (SnapshotWindow& window : snapshot.windows)
        window.frame = Scaled(window.frame, sx, sy);
    return true;
}

}  // namespace mascot
