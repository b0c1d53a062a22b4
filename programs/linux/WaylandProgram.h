// The composition root of the mascot on a Wayland session: the program's entry point hands over
// here once it has chosen the Wayland backend.
#pragma once

#include <cstdint>
#include <string>

namespace mascot {

class FileSystem;
struct ProgramFolders;

struct WaylandProgramSetup {
    std::string name;        // the executable's name, for messages
    std::string executable;  // its path
    std::string characterTag;
    int archiveMode = 0;
};

// Runs the mascot until it closes; returns the exit status. `files` is the program's file system
// over `folders`.
int RunWaylandProgram(int argc, char** argv, const WaylandProgramSetup& setup, const ProgramFolders& folders,
                      FileSystem& files);

}  // namespace mascot
