// The composition root of the simulated desktop: every port, wired once, for tests and for
// `kqtool run`. Files are real files (the program directory is a real directory), everything
// else is simulated.
#pragma once

#include <string>

#include "ports/Platform.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimAudio.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimResources.h"
#include "backends/sim/SimServices.h"
#include "backends/sim/SimText.h"
#include "backends/sim/SimUi.h"

namespace mascot {

class SimPlatform {
public:
    // `programDir` ends with "/"; the simulated executable lies in it.
    explicit SimPlatform(const std::string& programDir = "/opt/mascot/")
        : program(programDir + "mascot") {}
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    SimClock clock;
    SimDesktop desktop{clock};
    SimUi ui{desktop};
    PosixFileSystem files;
    SimAudio audio{clock, files};
    SimTextRenderer text{desktop.Log(), clock};
    SimLauncher launcher{desktop.Log(), clock};
    SimResources resources;
    SimProfileFile profile{desktop.Log(), clock};
    SimProgramInfo program;
    Platform ports{desktop, desktop, ui, audio, text, clock, launcher, resources, profile, files, program};
};

}  // namespace mascot
