// The mascot's own window as the parts of the mascot hold it. The parts are made with the frame,
// before the data tells how large the window is; the frame creates the platform window in here
// once it knows. Until then, and for good once the platform window is destroyed (a close inside
// a nested loop), the window is not there: IsDestroyed() answers true and every request is
// dropped, as the Window port promises for a destroyed window. The parts ask Exists() before
// they start anything on the window, so that a window that is gone gets no further calls.
#pragma once

#include <cstdint>
#include <memory>

#include "ports/Desktop.h"
#include "ports/Window.h"

namespace mascot {

// The title every mascot window carries, the same in every build: mascots recognise one another
// by it.
inline constexpr const char* kMascotWindowTitle = "ZUPO_MASCOT";
// The window class every mascot window carries, the same in every build: close-all compares it
// along with the title, so that it closes mascots of every character and nothing else.
inline constexpr const char* kMascotWindowClass = "ZupoMascot";

// The shortest period the mascot asks a timer for: a script's shorter wait (Wait 0, say) waits
// this long, as window timers have always done, instead of spinning the event loop.
inline constexpr uint32_t kMinimumTimerMs = 10;

// Arms `window`'s timer `id`, never shorter than kMinimumTimerMs; nothing once the window is gone.
void ArmTimer(Window& window, uint32_t id, uint32_t ms);

class MascotWindow final : public Window {
public:
    // Creates the platform window (hidden); false when the platform refuses it.
    bool Create(Desktop& desktop, const WindowParams& params, WindowHandler& handler);
    // Destroys the platform window object (not a close: the platform window is already gone or
    // goes with it unseen).
    void Release() { m_pWnd.reset(); }

    // Whether the platform window was made and has not been destroyed.
    bool Exists() const { return m_pWnd && !m_pWnd->IsDestroyed(); }
    // The platform window; null before Create.
    Window* Platform() const { return m_pWnd.get(); }

    // --- Window: forwarded to the platform window while there is one ---
    WindowId Id() const override;
    void SetTimer(uint32_t id, uint32_t ms) override;
    void KillTimer(uint32_t id) override;
    bool IsVisible() const override;
    void Hide() override;
    void PlaceTopMost(Point pos, bool show) override;
    void RaiseTopMost() override;
    Rect ScreenRect() const override;
    Point ScreenToClient(Point screen) const override;
    void Resize(int32_t width, int32_t height) override;
    void SetShape(const Region& shape) override;
    void RepaintNow() override;
    void Present(const Surface& backBuffer, const Palette* palette) override;
    void RunMoveLoop(Point start) override;
    void TrackPopupMenu(const Menu& menu, Point screen) override;
    void PostClose() override;
    void Destroy() override;
    bool IsDestroyed() const override { return !Exists(); }

private:
    std::unique_ptr<Window> m_pWnd;
};

}  // namespace mascot
