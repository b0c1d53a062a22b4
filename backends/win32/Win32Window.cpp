#include "backends/win32/Win32Window.h"

#include <optional>
#include <vector>

#include "ports/Desktop.h"
#include "ports/Messages.h"
#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Menu.h"
#include "backends/win32/Win32Shape.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace mascot {
namespace {

// The application icon, also shown by the About box.
constexpr WORD kIconId = 128;
// The system move loop, started as if the caption had been pressed (SC_MOVE + HTCAPTION).
constexpr WPARAM kMoveByCaption = 0xF012;

bool RegisterMascotClass(HINSTANCE instance, const std::wstring& name) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, name.c_str(), &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Double clicks arrive as their own message, so a quick double press runs the click once.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;  // replaced per window at creation
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // No background brush: the back buffer is the only drawing.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = name.c_str();
    return ::RegisterClassExW(&wc) != 0;
}

Point PointFrom(LPARAM lParam) {
    return Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Selects the mascot palette as a background palette and realises it, on displays that have
// palettes; true-colour displays need nothing. Returns the palette to delete afterwards.
HPALETTE RealisePalette(HDC dc, const Palette* palette) {
    if (!palette || palette->entries.empty() || !(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return nullptr;
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + palette->entries.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
    log->palVersion = Palette::kVersion;
    log->palNumEntries = static_cast<WORD>(palette->entries.size());
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const PaletteEntry& e = palette->entries[i];
        log->palPalEntry[i] = PALETTEENTRY{e.red, e.green, e.blue, e.flags};
    }
    HPALETTE handle = ::CreatePalette(log);
    if (handle) {
        ::SelectPalette(dc, handle, TRUE);
        ::RealizePalette(dc);
    }
    return handle;
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::Create(HINSTANCE instance, const WindowParams& params,
                                                 WindowHandler& handler) {
    const std::wstring className = win32::SjisToWide(params.className);
    if (className.empty() || !RegisterMascotClass(instance, className))
        return nullptr;
    std::unique_ptr<Win32Window> window(new Win32Window(handler, params.mainWindow));
    const Rect& r = params.rect;
    HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, className.c_str(),
                                  win32::SjisToWide(params.title).c_str(), WS_POPUP, r.left, r.top, r.Width(),
                                  r.Height(), nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    window->m_hwnd = hwnd;
    window->m_id = WindowId(reinterpret_cast<uintptr_t>(hwnd));
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::WindowProc));
    return window;
}

Win32Window::~Win32Window() {
    if (m_hwnd) {
        // The object goes first: the window must not call into it while it is destroyed.
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hwnd);
    }
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Dispatch(message, wParam, lParam);
}

// One case per message, each a handler call; what the mascot does lives in the core.
LRESULT Win32Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = m_hwnd;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            m_paintDc = ::BeginPaint(hwnd, &ps);
            m_handler.OnPaint();
            m_paintDc = nullptr;
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            m_handler.OnTimer(static_cast<uint32_t>(wParam));
            return 0;
        // A click leaves the user's window active: the mascot follows the window the user works
        // in, and would lose it if a click made the mascot itself the foreground window.
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            m_handler.OnLButtonDown(PointFrom(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            m_handler.OnLButtonDblClk(PointFrom(lParam));
            return 0;
        case WM_MOUSEMOVE:
            m_handler.OnMouseMove(PointFrom(lParam));
            return 0;
        case WM_LBUTTONUP:
            m_handler.OnLButtonUp(PointFrom(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            m_handler.OnRButtonDown(PointFrom(lParam));
            return 0;
        case WM_COMMAND:
            m_handler.OnCommand(LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            m_handler.OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            return m_handler.OnQueryEndSession() ? TRUE : FALSE;
        case WM_ENDSESSION:
            m_handler.OnEndSession(wParam != 0);
            return 0;
        case kWin32MascotTrack:
            m_handler.OnMascotTrack();
            return 0;
        // The client area is the whole window: a popup without frame has no other.
        case WM_NCCALCSIZE:
            return 0;
        case WM_NCDESTROY:
            OnDestroyed();
            return 0;
        default:
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void Win32Window::OnDestroyed() {
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    m_hwnd = nullptr;
    // Ends the program's loop; a nested loop (menu, move, dialog) that runs meanwhile ends on the
    // quit message too and hands it on outwards.
    if (m_mainWindow)
        ::PostQuitMessage(0);
}

void Win32Window::SetTimer(uint32_t id, uint32_t ms) {
    if (m_hwnd)
        ::SetTimer(m_hwnd, id, ms, nullptr);
}

void Win32Window::KillTimer(uint32_t id) {
    // Timer messages are made when the queue is read, so none of a killed timer comes later.
    if (m_hwnd)
        ::KillTimer(m_hwnd, id);
}

bool Win32Window::IsVisible() const {
    return m_hwnd && ::IsWindowVisible(m_hwnd);
}

void Win32Window::Hide() {
    if (m_hwnd)
        ::ShowWindow(m_hwnd, SW_HIDE);
}

void Win32Window::PlaceTopMost(Point pos, bool show) {
    if (m_hwnd)
        ::SetWindowPos(m_hwnd, HWND_TOPMOST, pos.x, pos.y, 0, 0,
                       SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0));
}

void Win32Window::RaiseTopMost() {
    if (m_hwnd)
        ::SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

Rect Win32Window::ScreenRect() const {
    RECT r{};
    if (!m_hwnd || !::GetWindowRect(m_hwnd, &r))
        return Rect{};
    return Rect{r.left, r.top, r.right, r.bottom};
}

Point Win32Window::ScreenToClient(Point screen) const {
    POINT p{screen.x, screen.y};
    if (m_hwnd)
        ::ScreenToClient(m_hwnd, &p);
    return Point{p.x, p.y};
}

void Win32Window::Resize(int32_t width, int32_t height) {
    if (m_hwnd)
        ::SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetShape(const Region& shape) {
    if (!m_hwnd)
        return;
    // The window system owns the region from here on.
    if (HRGN region = win32::RegionToHrgn(shape); region && !::SetWindowRgn(m_hwnd, region, TRUE))
        ::DeleteObject(region);
}

void Win32Window::RepaintNow() {
    if (!m_hwnd)
        return;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
    ::UpdateWindow(m_hwnd);
}

void Win32Window::Present(const Surface& backBuffer, const Palette* palette) {
    if (!m_hwnd || backBuffer.Width() <= 0 || backBuffer.Height() <= 0)
        return;
    HDC dc = m_paintDc ? m_paintDc : ::GetDC(m_hwnd);
    HPALETTE realised = RealisePalette(dc, palette);
    // The surface's 0x00RRGGBB pixels are exactly a top-down 32-bit DIB's blue, green, red, 0.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = backBuffer.Width();
    info.bmiHeader.biHeight = -backBuffer.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(backBuffer.Width()), static_cast<DWORD>(backBuffer.Height()), 0, 0, 0,
        static_cast<UINT>(backBuffer.Height()), backBuffer.Pixels().data(), &info, DIB_RGB_COLORS);
    if (realised) {
        ::SelectPalette(dc, static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), TRUE);
        ::DeleteObject(realised);
    }
    if (!m_paintDc)
        ::ReleaseDC(m_hwnd, dc);
}

void Win32Window::RunMoveLoop(Point start) {
    if (!m_hwnd ||
        !(::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000))
        return;
    POINT screen{start.x, start.y};
    ::ClientToScreen(m_hwnd, &screen);
    ::SendMessageW(m_hwnd, WM_SYSCOMMAND, kMoveByCaption, MAKELPARAM(screen.x, screen.y));
}

// A popup menu closes when the user clicks outside it only if its owner is the foreground
// window, so the mascot takes the foreground for the time the menu is open. It hands it back
// afterwards to the window that had it, unless the user has activated another one meanwhile:
// the tracking pass follows the foreground window, and a mascot left in the foreground would
// take itself for its target and stop following the user's window.
void Win32Window::TrackPopupMenu(const Menu& menu, Point screen) {
    if (!m_hwnd)
        return;
    win32::MenuHandle popup = win32::BuildMenu(menu);
    if (!popup)
        return;
    const HWND previous = ::GetForegroundWindow();
    ::SetForegroundWindow(m_hwnd);
    m_menuOpen = true;
    const std::optional<uint32_t> byKey =
        win32::TrackWithShortcuts(popup.get(), m_hwnd, POINT{screen.x, screen.y}, win32::ShortcutsOf(menu));
    m_menuOpen = false;
    if (!m_hwnd)
        return;
    // The documented companion of the foreground switch: the next menu opens properly.
    ::PostMessageW(m_hwnd, WM_NULL, 0, 0);
    // A command chosen by its shortcut key arrives as a chosen item's does, after the menu.
    if (byKey)
        ::PostMessageW(m_hwnd, WM_COMMAND, *byKey, 0);
    if (previous && previous != m_hwnd && ::IsWindow(previous) && ::GetForegroundWindow() == m_hwnd)
        ::SetForegroundWindow(previous);
}

void Win32Window::PostClose() {
    if (m_hwnd)
        ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
}

void Win32Window::Destroy() {
    if (!m_hwnd)
        return;
    // A menu open on this window closes without posting a command.
    if (m_menuOpen)
        ::EndMenu();
    ::DestroyWindow(m_hwnd);
}

}  // namespace mascot
