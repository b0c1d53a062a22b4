#include "backends/win32/Win32Desktop.h"

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Window.h"

namespace mascot {
namespace {

// The taskbar's window class.
constexpr wchar_t kTaskbarClass[] = L"Shell_TrayWnd";
// The window manager's attribute with the frame as drawn, without the invisible resize border.
constexpr DWORD kDwmExtendedFrameBounds = 9;
// Class names are read as the core expects them: at most 259 characters.
constexpr int kClassNameChars = 260;

}  // namespace

HWND ToHwnd(WindowId window) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(window.Value()));
}

WindowId ToWindowId(HWND hwnd) {
    return WindowId(reinterpret_cast<uintptr_t>(hwnd));
}

Win32Desktop::Win32Desktop(HINSTANCE instance) : m_instance(instance) {
    if (HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll"))
        m_dwmGetWindowAttribute = reinterpret_cast<DwmGetWindowAttributeFn>(
            reinterpret_cast<void*>(::GetProcAddress(dwm, "DwmGetWindowAttribute")));
}

std::unique_ptr<Window> Win32Desktop::CreateMascotWindow(const WindowParams& params, WindowHandler& handler) {
    std::unique_ptr<Win32Window> window = Win32Window::Create(m_instance, params, handler);
    if (window && params.mainWindow)
        m_mainWindow = window->Handle();
    return window;
}

HWND Win32Desktop::MainWindow() const {
    return ::IsWindow(m_mainWindow) ? m_mainWindow : nullptr;
}

WindowId Win32Desktop::ForegroundWindow() {
    return ToWindowId(::GetForegroundWindow());
}

WindowId Win32Desktop::Taskbar() {
    return ToWindowId(::FindWindowW(kTaskbarClass, nullptr));
}

// Current Windows draws a window smaller than its window rectangle: the resize border around it
// is invisible. The window manager's frame bounds are what the user sees, so the mascot sits on
// the visible top edge instead of floating a few pixels beside it. Where there is no window
// manager (older systems, Wine) or it has no answer, the window rectangle is the visible frame.
std::optional<Rect> Win32Desktop::WindowRect(WindowId window) {
    HWND hwnd = ToHwnd(window);
    if (!hwnd || !::IsWindow(hwnd))
        return std::nullopt;
    RECT r{};
    if (m_dwmGetWindowAttribute &&
        m_dwmGetWindowAttribute(hwnd, kDwmExtendedFrameBounds, &r, sizeof r) == S_OK && r.right > r.left)
        return Rect{r.left, r.top, r.right, r.bottom};
    if (!::GetWindowRect(hwnd, &r))
        return std::nullopt;
    return Rect{r.left, r.top, r.right, r.bottom};
}

Rect Win32Desktop::WorkArea(const Rect& window) {
    const RECT r{window.left, window.top, window.right, window.bottom};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info))
        return Rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

std::string Win32Desktop::WindowTitle(WindowId window) {
    HWND hwnd = ToHwnd(window);
    if (!hwnd)
        return {};
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, title.data(), length + 1);
    title.resize(static_cast<size_t>(got > 0 ? got : 0));
    return win32::WideToSjis(title);
}

std::string Win32Desktop::WindowClass(WindowId window) {
    HWND hwnd = ToHwnd(window);
    wchar_t name[kClassNameChars] = {};
    const int got = hwnd ? ::GetClassNameW(hwnd, name, kClassNameChars) : 0;
    if (got <= 0)
        return {};
    std::string bytes = win32::WideToSjis(std::wstring_view(name, static_cast<size_t>(got)));
    if (bytes.size() > kClassNameChars - 1)
        bytes.resize(kClassNameChars - 1);
    return bytes;
}

bool Win32Desktop::IsWindowVisible(WindowId window) {
    HWND hwnd = ToHwnd(window);
    return hwnd && ::IsWindowVisible(hwnd);
}

WindowId Win32Desktop::TopWindow() {
    return ToWindowId(::GetTopWindow(nullptr));
}

WindowId Win32Desktop::NextWindowBelow(WindowId window) {
    HWND hwnd = ToHwnd(window);
    return hwnd ? ToWindowId(::GetWindow(hwnd, GW_HWNDNEXT)) : WindowId();
}

void Win32Desktop::BringToTop(WindowId window) {
    if (HWND hwnd = ToHwnd(window))
        ::BringWindowToTop(hwnd);
}

void Win32Desktop::PostClose(WindowId window) {
    if (HWND hwnd = ToHwnd(window))
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

Point Win32Desktop::CursorPos() {
    POINT p{};
    ::GetCursorPos(&p);
    return Point{p.x, p.y};
}

}  // namespace mascot
