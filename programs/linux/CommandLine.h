// The desktop program's command line: without arguments it runs the mascot; --help, --version
// --autostart and --gnome-extension do their job and end the program; anything else is a usage error.
#pragma once

#include <optional>
#include <string>

namespace mascot {

class FileSystem;

struct ProgramIdentity {
    std::string name;          // the executable's name, as the user typed it
    std::string characterTag;  // the settings word of its character
    std::string version;
    std::string executablePath;  // what an autostart entry starts
    std::string programDir;      // where savedata.dat lives, for --help
    std::string backend;         // which desktop backend it would run on, and why, for --help
};

// The exit status when the command line asks for anything but a run (0, 1 on failure, 64 for a
// usage error), nothing to run the mascot.
std::optional<int> HandleCommandLine(int argc, char** argv, const ProgramIdentity& program,
                                     FileSystem& files);

}  // namespace mascot
