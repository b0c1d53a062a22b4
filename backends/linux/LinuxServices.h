// The small services of the Linux desktop: the clock, the framework-style profile file and the
// program's own path.
#pragma once

#include <string>

#include "ports/Clock.h"
#include "ports/ProfileFile.h"
#include "ports/ProgramInfo.h"

namespace mascot {

class FileSystem;

// Ticks from the monotonic clock (never jumps when the user sets the time), local time from the
// real-time clock and the time zone.
class LinuxClock final : public Clock {
public:
    uint32_t TickCount() override;
    LocalTime Now() override;
};

// The profile lives where the desktop keeps per-user settings: "$XDG_CONFIG_HOME" when that is an
// absolute path, "~/.config" otherwise; the file is the executable's name with ".INI" appended
// (Linux programs have no extension to replace). Both are looked up at every write, and the
// folder is made when it is missing. The text is edited by the core's INI writer, under the
// file system's lock, so two mascots writing at once lose nothing.
class XdgProfileFile final : public ProfileFile {
public:
    XdgProfileFile(FileSystem& files, std::string executablePath);

    bool WriteInt(const std::string& section, const std::string& key, int32_t value) override;

    // The file the next write goes to; empty when there is no home to put it in.
    std::string Path() const;

private:
    FileSystem& m_files;
    std::string m_executablePath;
};

// The executable's path from /proc/self/exe.
class LinuxProgramInfo final : public ProgramInfo {
public:
    std::string ExecutablePath() override;
    std::string PathSeparators() override { return "/"; }
};

}  // namespace mascot
