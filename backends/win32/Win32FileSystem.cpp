#include "backends/win32/Win32FileSystem.h"

#include <algorithm>

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"

namespace mascot {
namespace {

// Closes a handle on every path out.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (*this)
            ::CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

private:
    HANDLE m_handle;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Holds a shared lock over the whole file while it is read, so that a writer's rewrite (which
// holds it exclusively) is seen whole or not at all. A file system without locks reads unlocked.
class SharedLock {
public:
    explicit SharedLock(HANDLE h) : m_handle(h) {
        OVERLAPPED whole{};
        m_locked = ::LockFileEx(h, 0, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
    }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
    ~SharedLock() {
        OVERLAPPED whole{};
        if (m_locked)
            ::UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole);
    }

private:
    HANDLE m_handle;
    bool m_locked = false;
};

// A regular file opened for reading; devices, pipes and directories are refused.
HANDLE OpenRegular(const std::string& path, DWORD access) {
    HANDLE h = ::CreateFileW(win32::Utf8ToWide(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

std::optional<uint64_t> SizeOf(HANDLE h) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size) || size.QuadPart < 0)
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

// Reads up to `length` bytes from the current position; fewer only at the end of the file.
std::optional<std::vector<uint8_t>> ReadUpTo(HANDLE h, uint64_t length) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    while (bytes.size() < length) {
        const uint64_t want = std::min<uint64_t>(sizeof chunk, length - bytes.size());
        DWORD got = 0;
        if (!::ReadFile(h, chunk, static_cast<DWORD>(want), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

bool WriteAll(HANDLE h, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile(h, text.data() + done, want, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

// Opens the file (creating it when it does not exist) and locks it exclusively.
HANDLE OpenLocked(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    OVERLAPPED whole{};
    if (::GetFileType(h) != FILE_TYPE_DISK ||
        !::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

std::optional<std::vector<uint8_t>> Win32FileSystem::ReadFile(const std::string& path) {
    Handle h(OpenRegular(path, GENERIC_READ));
    if (!h)
        return std::nullopt;
    SharedLock lock(h.get());
    const auto size = SizeOf(h.get());
    if (!size)
        return std::nullopt;
    // The size only guides: a file that grows meanwhile is read to its end.
    auto bytes = ReadUpTo(h.get(), *size);
    if (!bytes)
        return std::nullopt;
    for (;;) {
        auto more = ReadUpTo(h.get(), 64 * 1024);
        if (!more)
            return std::nullopt;
        if (more->empty())
            return bytes;
        bytes->insert(bytes->end(), more->begin(), more->end());
    }
}

std::optional<std::vector<uint8_t>> Win32FileSystem::ReadRange(const std::string& path, uint64_t offset,
                                                               uint32_t length) {
    Handle h(OpenRegular(path, GENERIC_READ));
    if (!h || offset > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    SharedLock lock(h.get());
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(h.get(), to, nullptr, FILE_BEGIN))
        return std::nullopt;
    return ReadUpTo(h.get(), length);
}

std::optional<uint64_t> Win32FileSystem::FileSize(const std::string& path) {
    Handle h(OpenRegular(path, 0));
    return h ? SizeOf(h.get()) : std::nullopt;
}

bool Win32FileSystem::UpdateFile(const std::string& path, const Edit& edit) {
    const std::wstring wide = win32::Utf8ToWide(path);
    if (wide.empty())
        return false;
    const bool existed = ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
    Handle locked(OpenLocked(wide));
    if (!locked)
        return false;
    const auto size = SizeOf(locked.get());
    if (!size)
        return false;
    // The lock may have created an empty file; to the edit that is still "no file".
    std::optional<std::string> current;
    if (existed || *size > 0) {
        auto bytes = ReadUpTo(locked.get(), *size);
        if (!bytes)
            return false;
        current.emplace(bytes->begin(), bytes->end());
    }
    const std::optional<std::string> next = edit(current);
    if (!next)
        return true;
    // Rewritten in place under the lock: Windows cannot replace a file that is open, and the
    // readers take the lock shared, so none of them sees the file half written.
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(locked.get(), start, nullptr, FILE_BEGIN) && WriteAll(locked.get(), *next) &&
           ::SetEndOfFile(locked.get()) && ::FlushFileBuffers(locked.get());
}

}  // namespace mascot
