// The per-user autostart entry that starts a program with the desktop session:
// "$XDG_CONFIG_HOME/autostart/<name>.desktop" (by default under "~/.config").
#pragma once

#include <optional>
#include <string>

namespace mascot {

class FileSystem;

// The entry's text for the program `name` at `executablePath`; nothing when the path cannot be
// written in an entry (a line break or a control character in it).
std::optional<std::string> AutostartEntry(const std::string& name, const std::string& executablePath);

// The entry's file; empty when there is no home to put it in.
std::string AutostartPath(const std::string& name);

// Writes the entry (on) or removes it (off; no entry is no error). An error message on failure.
std::optional<std::string> SetAutostart(FileSystem& files, bool on, const std::string& name,
                                        const std::string& executablePath);

}  // namespace mascot
