// The per-user folders of the freedesktop.org base directories, for settings, data and the
// session's autostart entries.
#pragma once

#include <string>

namespace mascot {

// "$HOME" when it is an absolute path, the password database's home otherwise; empty when the
// user has none.
std::string HomeDirectory();

// The base folder the variable `name` names when it is an absolute path, "$HOME/" + `fallback`
// otherwise (a relative value is ignored, as the base directory rules ask); no trailing slash.
// Empty when there is no home to fall back to.
std::string XdgBaseFolder(const char* name, const char* fallback);

// The folder and every missing parent, private to the user as the desktop's own folders are.
// True when the folder exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace mascot
