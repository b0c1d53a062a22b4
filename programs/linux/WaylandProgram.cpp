#include "programs/linux/WaylandProgram.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/MascotApp.h"
#include "backends/wayland/KWinWindowList.h"
#include "backends/wayland/SwayWindowList.h"
#include "backends/wayland/WaylandConnection.h"
#include "backends/wayland/WaylandDesktop.h"
#include "backends/wayland/WaylandEventLoop.h"
#include "ports/Platform.h"
#include "backends/linux/EmbeddedResources.h"
#include "backends/linux/LinuxServices.h"
#include "backends/linux/ProgramFolders.h"
#include "backends/linux/QtTextRenderer.h"
#include "backends/linux/QtUi.h"
#include "backends/linux/SdlAudio.h"
#include "backends/posix/PosixLauncher.h"

namespace mascot {

namespace {

// The compositor's window list the choice named. KWin's is read through a script KWin has to
// accept: when it does not, nothing (and the reason in `error`).
std::unique_ptr<WindowList> OpenWindowList(WindowListKind kind, std::string& error) {
    if (kind == WindowListKind::KWin)
        return KWinWindowList::Start(std::chrono::seconds(5), error);
    const char* swaySocket = std::getenv("SWAYSOCK");
    return std::make_unique<SwayWindowList>(swaySocket ? swaySocket : "");
}

}  // namespace

std::optional<int> RunWaylandProgram(int argc, char** argv, const WaylandProgramSetup& setup,
                                     const ProgramFolders& folders, FileSystem& files) {
    // Before the toolkit starts: without a window list the program may still run on X11.
    std::string error;
    const std::unique_ptr<WindowList> windows = OpenWindowList(setup.windowList, error);
    if (!windows) {
        std::fprintf(stderr, "%s: %s\n", setup.name.c_str(), error.c_str());
        if (setup.requested)
            return 1;
        std::fprintf(stderr, "%s: this Wayland compositor's windows cannot be followed: the mascot runs through "
                             "XWayland and follows only X11 windows\n", setup.name.c_str());
        return std::nullopt;
    }

    // Qt draws the menus, the dialogs and the script's text as a Wayland client of its own; the
    // mascot's surface is ours (WaylandConnection.h). Coordinates are the layout's pixels, as the
    // compositor's window list gives them.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // Closing a dialog while the mascot is hidden must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Connect(error);
    if (!connection) {
        std::fprintf(stderr, "%s: %s\n", setup.name.c_str(), error.c_str());
        return 1;
    }
    WaylandEventLoop loop;
    connection->SetLostHandler([&loop] { loop.CompositorGone(); });
    WaylandDesktop desktop(*connection, loop, *windows);
    EmbeddedResources resources(ProgramBlobs());
    PosixLauncher launcher;
    FolderProgramInfo program(folders.programPath, "/");
    LinuxClock clock;
    XdgProfileFile profile(files, setup.executable);
    SdlAudio audio(files, folders.programDir);
    QtTextRenderer text;
    QtUi ui;
    Platform ports{desktop, loop, ui, audio, text, clock, launcher, resources, profile, files, program};

    AppConfig config;
    config.characterTag = setup.characterTag;
    config.archiveMode = setup.archiveMode;
    CMascotApp mascotApp(ports, config);
    const int status = mascotApp.Run();
    if (!mascotApp.SettingsSaved())
        std::fprintf(stderr, "%s: the settings could not be saved in %s\n", setup.name.c_str(),
                     mascotApp.Store().Path().value_or("(no program directory)").c_str());
    return status;
}

}  // namespace mascot
