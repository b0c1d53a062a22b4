// The small Windows services: clock, program launch, embedded resources, the framework-style
// profile file, the program's own path and the event loop.
#pragma once

#include "ports/Clock.h"
#include "ports/EventLoop.h"
#include "ports/Launcher.h"
#include "ports/ProfileFile.h"
#include "ports/ProgramInfo.h"
#include "ports/Resources.h"
#include "backends/win32/Win32Api.h"

namespace mascot {

class Win32Clock final : public Clock {
public:
    uint32_t TickCount() override;
    LocalTime Now() override;
};

// Starts the command line as WinExec would: CreateProcess parses it (the program name first,
// searched for as the system does), shown normally, not waited for.
class Win32Launcher final : public Launcher {
public:
    bool Launch(const std::string& commandLine) override;
};

// The resources linked into the executable by the resource compiler.
class Win32Resources final : public Resources {
public:
    explicit Win32Resources(HMODULE module) : m_module(module) {}
    std::optional<std::span<const uint8_t>> Find(const std::string& type, uint16_t id) override;

private:
    HMODULE m_module;
};

// The executable's base name with ".INI", without a directory: the system keeps it in the
// Windows directory. Section and key are written as the bytes they are (Shift-JIS), so the file
// holds exactly what a Japanese system writes.
class Win32ProfileFile final : public ProfileFile {
public:
    bool WriteInt(const std::string& section, const std::string& key, int32_t value) override;
};

// The executable's path as UTF-8, the encoding of every path in this backend.
class Win32ProgramInfo final : public ProgramInfo {
public:
    std::string ExecutablePath() override;
    std::string PathSeparators() override { return "\\:"; }
};

class Win32EventLoop final : public EventLoop {
public:
    int Run() override;
};

}  // namespace mascot
