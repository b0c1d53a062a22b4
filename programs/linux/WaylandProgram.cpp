#include "programs/linux/WaylandProgram.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/MascotApp.h"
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

int RunWaylandProgram(int argc, char** argv, const WaylandProgramSetup& setup, const ProgramFolders& folders,
                      FileSystem& files) {
    // Qt draws the menus, the dialogs and the script's text as a Wayland client of its own; the
    // mascot's surface is ours (WaylandConnection.h). Coordinates are the layout's pixels, as the
    // compositor's window list gives them.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // Closing a dialog while the mascot is hidden must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string error;
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Connect(error);
    if (!connection) {
        std::fprintf(stderr, "%s: %s\n", setup.name.c_str(), error.c_str());
        return 1;
    }
    const char* swaySocket = std::getenv("SWAYSOCK");
    SwayWindowList windows(swaySocket ? swaySocket : "");
    WaylandEventLoop loop;
    connection->SetLostHandler([&loop] { loop.CompositorGone(); });
    WaylandDesktop desktop(*connection, loop, windows);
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
