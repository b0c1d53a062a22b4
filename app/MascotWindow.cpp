/*
 * Wraps the platform window in a holder that may be empty. Each Window call is forwarded while the
 * platform window object exists and dropped otherwise. The dropped calls give neutral answers: a
 * default id, an empty rect, the screen point unchanged, and not visible. Create fills the holder
 * through the desktop port, and ArmTimer adds the minimum period and the destroyed check for
 * timers.
 */
#include "app/MascotWindow.h"

#include <algorithm>

namespace mascot {

void ArmTimer(Window& window, uint32_t id, uint32_t ms) {
    if (!window.IsDestroyed())
        window.SetTimer(id, std::max(ms, kMinimumTimerMs));
}

bool MascotWindow::Create(Desktop& desktop, const WindowParams& params, WindowHandler& handler) {
    // A second Create replaces the held object, and the unique_ptr destroys the previous one.
    m_pWnd = desktop.CreateMascotWindow(params, handler);
    return m_pWnd != nullptr;
}

WindowId MascotWindow::Id() const {
    return m_pWnd ? m_pWnd->Id() : WindowId();
}

void MascotWindow::SetTimer(uint32_t id, uint32_t ms) {
    if (m_pWnd)
        m_pWnd->SetTimer(id, ms);
}

void MascotWindow::KillTimer(uint32_t id) {
    if (m_pWnd)
        m_pWnd->KillTimer(id);
}

bool MascotWindow::IsVisible() const {
    return m_pWnd && m_pWnd->IsVisible();
}

void MascotWindow::Hide() {
    if (m_pWnd)
        m_pWnd->Hide();
}

void MascotWindow::PlaceTopMost(Point pos, bool show) {
    if (m_pWnd)
        m_pWnd->PlaceTopMost(pos, show);
}

void MascotWindow::RaiseTopMost() {
    if (m_pWnd)
        m_pWnd->RaiseTopMost();
}

Rect MascotWindow::ScreenRect() const {
    return m_pWnd ? m_pWnd->ScreenRect() : Rect{};
}

Point MascotWindow::ScreenToClient(Point screen) const {
    // Without a window the point comes back unchanged, so the caller keeps screen coordinates
    // rather than getting an error.
    return m_pWnd ? m_pWnd->ScreenToClient(screen) : screen;
}

void MascotWindow::Resize(int32_t width, int32_t height) {
    if (m_pWnd)
        m_pWnd->Resize(width, height);
}

void MascotWindow::SetShape(const Region& shape) {
    if (m_pWnd)
        m_pWnd->SetShape(shape);
}

void MascotWindow::RepaintNow() {
    if (m_pWnd)
        m_pWnd->RepaintNow();
}

void MascotWindow::Present(const Surface& backBuffer, const Palette* palette) {
    if (m_pWnd)
        m_pWnd->Present(backBuffer, palette);
}

void MascotWindow::RunMoveLoop(Point start) {
    if (m_pWnd)
        m_pWnd->RunMoveLoop(start);
}

void MascotWindow::TrackPopupMenu(const Menu& menu, Point screen) {
    if (m_pWnd)
        m_pWnd->TrackPopupMenu(menu, screen);
}

void MascotWindow::PostClose() {
    if (m_pWnd)
        m_pWnd->PostClose();
}

void MascotWindow::Destroy() {
    if (m_pWnd)
        m_pWnd->Destroy();
}

}  // namespace mascot
