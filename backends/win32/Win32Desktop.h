// The other windows of a Windows desktop, as the mascot sees them.
#pragma once

#include "ports/Desktop.h"
#include "backends/win32/Win32Api.h"

namespace mascot {

class Win32Desktop final : public Desktop {
public:
    explicit Win32Desktop(HINSTANCE instance);

    std::unique_ptr<Window> CreateMascotWindow(const WindowParams& params, WindowHandler& handler) override;
    WindowId ForegroundWindow() override;
    WindowId Taskbar() override;
    std::optional<Rect> WindowRect(WindowId window) override;
    Rect WorkArea(const Rect& window) override;
    // The program does not declare itself aware of screen scaling: Windows enlarges its windows
    // on a scaled screen as it does for every such program, so the mascot draws at 1 there.
    double ScreenScale(const Rect&) override { return 1; }
    std::string WindowTitle(WindowId window) override;
    std::string WindowClass(WindowId window) override;
    bool IsWindowVisible(WindowId window) override;
    WindowId TopWindow() override;
    WindowId NextWindowBelow(WindowId window) override;
    void BringToTop(WindowId window) override;
    void PostClose(WindowId window) override;
    Point CursorPos() override;

    // The program's main window while it exists: the owner of its dialogs and message boxes.
    HWND MainWindow() const;

private:
    using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);

    HINSTANCE m_instance;
    // Loaded at run time: the desktop window manager exists only on newer systems.
    DwmGetWindowAttributeFn m_dwmGetWindowAttribute = nullptr;
    HWND m_mainWindow = nullptr;
};

HWND ToHwnd(WindowId window);
WindowId ToWindowId(HWND hwnd);

}  // namespace mascot
