/*
 * Windows implementations of the small ports. Each method is a thin wrapper around one system
 * service, converting Shift-JIS or UTF-8 text to UTF-16 at the boundary. Win32Resources keeps the
 * module handle it is given; the other classes hold no state.
 */
#include "backends/win32/Win32Services.h"

#include <string>
#include <vector>

#include "backends/win32/WideText.h"

namespace mascot {

// GetTickCount wraps to 0 about every 49.7 days, so callers compare ticks by unsigned difference.
uint32_t Win32Clock::TickCount() {
    return ::GetTickCount();
}

LocalTime Win32Clock::Now() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    // Fields in SYSTEMTIME order, with day of week 0 meaning Sunday.
    return LocalTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

bool Win32Launcher::Launch(const std::string& commandLine) {
    std::wstring line = win32::SjisToWide(commandLine);
    // An empty wide line, whether from an empty command or from text that SjisToWide turned into
    // nothing, is refused.
    if (line.empty())
        return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line: it gets its own copy with a terminator.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Both handles are closed at once; the process is not waited for and keeps running.
    return true;
}

std::optional<std::span<const uint8_t>> Win32Resources::Find(const std::string& type, uint16_t id) {
    const std::wstring wideType = win32::Utf8ToWide(type);
    HRSRC info = ::FindResourceW(m_module, MAKEINTRESOURCEW(id), wideType.c_str());
    if (!info)
        return std::nullopt;
    HGLOBAL loaded = ::LoadResource(m_module, info);
    const DWORD size = ::SizeofResource(m_module, info);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        return std::nullopt;
    // The span points into the loaded module's image and is valid while that module stays loaded.
    return std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size);
}

bool Win32ProfileFile::WriteInt(const std::string& section, const std::string& key, int32_t value) {
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A returned length of MAX_PATH means the path was truncated, so it counts as failure.
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::string name(path, length);
    const size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // "C:\Games\Mascot.exe" becomes "Mascot.exe", then "Mascot", then "Mascot.INI".
    name += ".INI";
    return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), std::to_string(value).c_str(),
                                        name.c_str());
}

std::string Win32ProgramInfo::ExecutablePath() {
    // Long paths need more than MAX_PATH; the call says so by filling the whole buffer.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return win32::WideToUtf8(std::wstring_view(buffer.data(), length));
    }
    return {};
}

int Win32EventLoop::Run() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // GetMessageW returns -1 on error, which also ends the loop; the exit code is WM_QUIT's
    // wParam, or 0 otherwise.
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

}  // namespace mascot
