#include "backends/linux/LinuxServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <utility>

#include "data/ProfileText.h"
#include "ports/FileSystem.h"
#include "backends/linux/XdgFolders.h"

namespace mascot {
namespace {

// A section or key that would break the file's line structure: a line break would let a script
// write lines of its own, a "=" in a key would be read back as part of the value.
bool BreaksLines(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

uint32_t LinuxClock::TickCount() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

LocalTime LinuxClock::Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    LocalTime t;
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    // A leap second shows as the last second of its minute, as other clocks show it.
    t.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
    return t;
}

XdgProfileFile::XdgProfileFile(FileSystem& files, std::string executablePath)
    : m_files(files), m_executablePath(std::move(executablePath)) {}

std::string XdgProfileFile::Path() const {
    const std::string folder = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (folder.empty())
        return {};
    const size_t slash = m_executablePath.rfind('/');
    const std::string name =
        slash == std::string::npos ? m_executablePath : m_executablePath.substr(slash + 1);
    if (name.empty())
        return {};
    return folder + "/" + name + ".INI";
}

bool XdgProfileFile::WriteInt(const std::string& section, const std::string& key, int32_t value) {
    if (BreaksLines(section) || BreaksLines(key) || key.empty() || key.find('=') != std::string::npos)
        return false;
    const std::string path = Path();
    if (path.empty() || !MakeDirectories(path.substr(0, path.rfind('/'))))
        return false;
    const std::string text = std::to_string(value);
    return m_files.UpdateFile(path, [&](const std::optional<std::string>& current) {
        return std::optional<std::string>(ProfileWrite(current, section, key, text));
    });
}

std::string LinuxProgramInfo::ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        if (path.size() >= 65536)
            return {};
        path.resize(path.size() * 2);
    }
    // An executable replaced while it runs (a rebuild) reads back with this suffix; its folder,
    // which is what the program wants, is still the right one.
    constexpr std::string_view kDeleted = " (deleted)";
    struct stat info {};
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted) && ::stat(path.c_str(), &info) != 0)
        path.resize(path.size() - kDeleted.size());
    return path;
}

}  // namespace mascot
