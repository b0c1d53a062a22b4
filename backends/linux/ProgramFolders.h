// Where an X11 or Wayland desktop program keeps its program directory (the rule is in
// backends/common/ProgramFolders.h). Installed, the per-user folder is "$XDG_DATA_HOME/mascot/"
// (by default "~/.local/share/mascot/"). The install layout is the data folder at its install
// location relative to the executable, so any install prefix works.
#pragma once

#include <string>

#include "backends/common/ProgramFolders.h"

namespace mascot {

// `executablePath` is the running executable; `installedDataRelative` the installed data folder
// relative to the executable's folder (as "../share/mascot"). Makes the per-user folder when it
// chooses it.
ProgramFolders ResolveProgramFolders(const std::string& executablePath,
                                     const std::string& installedDataRelative);

}  // namespace mascot
