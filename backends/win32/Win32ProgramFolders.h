// Where the Windows program keeps its program directory (the rule is in
// backends/common/ProgramFolders.h). Installed, the per-user folder is "%APPDATA%\mascot\". The
// install layout is the installer's uninstaller beside the program: a copy unpacked from the zip
// has none and keeps everything beside itself, as the program always did; an installed copy
// keeps the user's settings where uninstalling or reinstalling it does not touch them, and any
// copy whose folder the user may not write (Program Files) keeps them there too.
#pragma once

#include <string>

#include "backends/common/ProgramFolders.h"

namespace mascot {

// The name of the uninstaller the installer puts beside the programs.
inline constexpr const char* kWin32Uninstaller = "uninstall.exe";
// Every byte that leads into another folder in a Windows path: both slashes and a drive's colon.
inline constexpr const char* kWin32PathBytes = "\\/:";

// `executablePath` is the running executable (UTF-8). Makes the per-user folder when it chooses
// it.
ProgramFolders ResolveWin32ProgramFolders(const std::string& executablePath);

}  // namespace mascot
