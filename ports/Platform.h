// Every port the core uses, wired once by each executable's composition root.
#pragma once

#include "ports/Audio.h"
#include "ports/Clock.h"
#include "ports/Desktop.h"
#include "ports/EventLoop.h"
#include "ports/FileSystem.h"
#include "ports/Launcher.h"
#include "ports/ProfileFile.h"
#include "ports/ProgramInfo.h"
#include "ports/Resources.h"
#include "ports/TextRenderer.h"
#include "ports/Ui.h"

namespace mascot {

struct Platform {
    Desktop& desktop;
    EventLoop& loop;
    Ui& ui;
    Audio& audio;
    TextRenderer& text;
    Clock& clock;
    Launcher& launcher;
    Resources& resources;
    ProfileFile& profile;
    FileSystem& files;
    ProgramInfo& program;
};

}  // namespace mascot
