// The mascot's window on Windows: a WS_POPUP window with exactly the tool-window extended style
// (no taskbar button), in a class with CS_DBLCLKS, and a window procedure of our own that turns
// messages into WindowHandler calls.
#pragma once

#include <memory>

#include "ports/Window.h"
#include "ports/WindowHandler.h"
#include "backends/win32/Win32Api.h"

namespace mascot {

struct WindowParams;

class Win32Window final : public Window {
public:
    // Creates the hidden window; null when the platform refuses. `onMainDestroyed` is called
    // when a main window is gone (the program's loop then ends).
    static std::unique_ptr<Win32Window> Create(HINSTANCE instance, const WindowParams& params,
                                               WindowHandler& handler);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND Handle() const { return m_hwnd; }

    WindowId Id() const override { return m_id; }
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
    bool IsDestroyed() const override { return m_hwnd == nullptr; }

private:
    Win32Window(WindowHandler& handler, bool mainWindow) : m_handler(handler), m_mainWindow(mainWindow) {}
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void OnDestroyed();

    WindowHandler& m_handler;
    bool m_mainWindow = true;
    HWND m_hwnd = nullptr;
    WindowId m_id;
    HDC m_paintDc = nullptr;  // the context of the WM_PAINT being handled, if any
    bool m_menuOpen = false;
};

}  // namespace mascot
