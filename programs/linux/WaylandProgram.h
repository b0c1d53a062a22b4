// The composition root of the mascot on a Wayland session: the program's entry point hands over
// here once it has chosen the Wayland backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/ipc/BackendChoice.h"

namespace mascot {

class FileSystem;
struct ProgramFolders;

struct WaylandProgramSetup {
    std::string name;        // the executable's name, for messages
    std::string executable;  // its path
    std::string characterTag;
    int archiveMode = 0;
    WindowListKind windowList = WindowListKind::None;
    bool requested = false;  // --backend wayland asked for it
};

// Runs the mascot until it closes; returns the exit status. `files` is the program's file system
// over `folders`. Nothing when the compositor's window list cannot be read after all (KWin
// refused the script) and the choice was the program's own: it then runs on X11, through XWayland.
std::optional<int> RunWaylandProgram(int argc, char** argv, const WaylandProgramSetup& setup, const ProgramFolders& folders,
                      FileSystem& files);

}  // namespace mascot
