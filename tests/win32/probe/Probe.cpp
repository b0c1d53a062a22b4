// The win32 tests' probe: what another program sees of the desktop and sends to a mascot.
// Every command prints plain lines (UTF-8) on stdout and exits 0, or 1 with a reason on stderr.
//
//   windows                  every top-level window: handle, visible, rectangle, class, title
//   region HWND              the window's region as rectangles, one "left top right bottom" a line
//   track HWND               sends the re-track message and prints its result
//   command HWND ID          posts WM_COMMAND with ID
//   close HWND               posts WM_CLOSE
//   move HWND X Y            moves a window (no size change, no activation)
//   foreground [HWND]        prints the foreground window; with HWND makes it the foreground first
//   rclick X Y / lclick X Y  a mouse click at a screen point, as the user makes it
//   key VK                   presses and releases a key
//   chord VK VK...           presses the keys in order and releases them in reverse (0x12 0x73:
//                            Alt+F4)
//   menus                    the items of every open popup menu, one "id<TAB>flags<TAB>text" a line
//   menufont                 whether the system's menu font, as menus draw with it (font links
//                            included), has glyphs for the menu's Japanese texts: "glyphs", or
//                            "boxes" when they come out as the font's missing-glyph box
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

HWND ParseHwnd(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(text, nullptr, 0)));
}

std::wstring Title(HWND hwnd) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[260] = {};
    GetClassNameW(hwnd, buffer, 260);
    return buffer;
}

int Windows() {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(h, &r);
        std::printf("%llu\t%d\t%ld %ld %ld %ld\t%s\t%s\n",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)),
                    IsWindowVisible(h) ? 1 : 0, r.left, r.top, r.right, r.bottom, Utf8(ClassOf(h)).c_str(),
                    Utf8(Title(h)).c_str());
    }
    return 0;
}

int RegionOf(HWND hwnd) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(hwnd, region);
    if (kind == ERROR) {
        std::fprintf(stderr, "no window region\n");
        return 1;
    }
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> bytes(size);
    GetRegionData(region, size, reinterpret_cast<RGNDATA*>(bytes.data()));
    const auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        std::printf("%ld %ld %ld %ld\n", rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    DeleteObject(region);
    return 0;
}

void Click(int x, int y, bool right) {
    SetCursorPos(x, y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

void Key(WORD vk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void Chord(const std::vector<WORD>& keys) {
    std::vector<INPUT> input(keys.size() * 2);
    for (size_t i = 0; i < keys.size(); ++i) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = keys[i];
        INPUT& up = input[input.size() - 1 - i];
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = keys[i];
        up.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

void PrintMenu(HMENU menu, int depth) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 511;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        std::printf("%*s%u\t%s%s%s%s\t%s\n", depth * 2, "", info.wID,
                    (info.fType & MFT_SEPARATOR) ? "separator " : "",
                    (info.fType & MFT_MENUBARBREAK) ? "barbreak " : "",
                    (info.fState & MFS_CHECKED) ? "checked " : "",
                    (info.fState & MFS_GRAYED) ? "grayed " : "", Utf8(text).c_str());
        if (info.hSubMenu)
            PrintMenu(info.hSubMenu, depth + 1);
    }
}

int Menus() {
    int found = 0;
    for (HWND h = FindWindowW(L"#32768", nullptr); h; h = FindWindowExW(nullptr, h, L"#32768", nullptr)) {
        if (!IsWindowVisible(h))
            continue;
        auto menu = reinterpret_cast<HMENU>(SendMessageW(h, 0x01E1 /* MN_GETHMENU */, 0, 0));
        if (!menu)
            continue;
        std::printf("menu\n");
        PrintMenu(menu, 1);
        ++found;
    }
    return found ? 0 : (std::fprintf(stderr, "no open menu\n"), 1);
}

// The pixels of `text` drawn black on white with `font` in a bitmap of its own.
std::vector<COLORREF> Drawn(HFONT font, const std::wstring& text) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 60;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_SINGLELINE | DT_NOPREFIX);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int MenuFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return std::fprintf(stderr, "no menu font\n"), 1;
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    // 設定 and ランダム選択, against as many characters no font has (U+0378 is unassigned): a
    // font without the Japanese glyphs draws both as the same row of boxes.
    const std::wstring japanese = L"\u8a2d\u5b9a \u30e9\u30f3\u30c0\u30e0\u9078\u629e";
    std::wstring missing = japanese;
    for (wchar_t& c : missing)
        if (c != L' ')
            c = 0x0378;
    const bool same = Drawn(font, japanese) == Drawn(font, missing);
    DeleteObject(font);
    std::printf("%s\n", same ? "boxes" : "glyphs");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    auto arg = [&](int i) { return i < argc ? argv[i] : L"0"; };
    if (command == L"windows")
        return Windows();
    if (command == L"region")
        return RegionOf(ParseHwnd(arg(2)));
    if (command == L"track") {
        std::printf("%lld\n", static_cast<long long>(SendMessageW(ParseHwnd(arg(2)), WM_USER + 32, 0, 0)));
        return 0;
    }
    if (command == L"command")
        return PostMessageW(ParseHwnd(arg(2)), WM_COMMAND, std::wcstoul(arg(3), nullptr, 0), 0) ? 0 : 1;
    if (command == L"close")
        return PostMessageW(ParseHwnd(arg(2)), WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == L"move")
        return SetWindowPos(ParseHwnd(arg(2)), nullptr, _wtoi(arg(3)), _wtoi(arg(4)), 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    if (command == L"foreground") {
        if (argc > 2)
            SetForegroundWindow(ParseHwnd(arg(2)));
        std::printf("%llu\n",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetForegroundWindow())));
        return 0;
    }
    if (command == L"rclick" || command == L"lclick") {
        Click(_wtoi(arg(2)), _wtoi(arg(3)), command == L"rclick");
        return 0;
    }
    if (command == L"key") {
        Key(static_cast<WORD>(std::wcstoul(arg(2), nullptr, 0)));
        return 0;
    }
    if (command == L"chord") {
        std::vector<WORD> keys;
        for (int i = 2; i < argc; ++i)
            keys.push_back(static_cast<WORD>(std::wcstoul(argv[i], nullptr, 0)));
        Chord(keys);
        return 0;
    }
    if (command == L"menus")
        return Menus();
    if (command == L"menufont")
        return MenuFont();
    std::fprintf(stderr,
                 "usage: probe "
                 "windows|region|track|command|close|move|foreground|rclick|lclick|key|chord|menus|menufont ...\n");
    return 64;
}
