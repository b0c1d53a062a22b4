/*
 * Finds the user's home and freedesktop.org base folders and creates folder paths. HomeDirectory
 * prefers an absolute $HOME over the password database, XdgBaseFolder falls back on it, and
 * MakeDirectories creates each level of a path in turn.
 */
#include "backends/linux/XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace mascot {

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // When the entry's strings need more than this buffer, getpwuid_r fails and the result is
    // empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string XdgBaseFolder(const char* name, const char* fallback) {
    std::string folder;
    if (const char* value = std::getenv(name); value && value[0] == '/')
        folder = value;
    else if (std::string home = HomeDirectory(); !home.empty())
        folder = home + "/" + fallback;
    // Trailing slashes go but a lone "/" stays: "/home/u/.config//" becomes "/home/u/.config".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool MakeDirectories(const std::string& path) {
    // The search starts at 1 so the first prefix is "/a" rather than empty; for "/a/b" it makes
    // "/a", then the whole path once find returns npos.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    // EEXIST is also reported for an existing file, so the last step checks that the path is
    // really a directory.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace mascot
