// The composition root of the desktop program: one character's mascot on the current display.
// It picks the backend (BackendChoice.h): the Wayland one hands over to its own root
// (WaylandProgram.h), the X11 one is wired here. Every port is wired once.
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MascotApp.h"
#include "backends/ipc/BackendChoice.h"
#include "ports/Platform.h"
#include "backends/linux/EmbeddedResources.h"
#include "backends/linux/GnomeExtension.h"
#include "backends/linux/LinuxServices.h"
#include "backends/linux/ProgramFolders.h"
#include "backends/x11/QtEventLoop.h"
#include "backends/x11/QtMascotWindow.h"
#include "backends/linux/QtTextRenderer.h"
#include "backends/linux/QtUi.h"
#include "backends/linux/SdlAudio.h"
#include "backends/x11/GnomeShellWindows.h"
#include "backends/x11/X11Desktop.h"
#include "backends/x11/X11Display.h"
#include "programs/linux/CommandLine.h"
#include "backends/linux/xcb/XcbClient.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/PosixLauncher.h"
#if MASCOT_WITH_WAYLAND
#include "backends/wayland/KWinWindowList.h"
#include "programs/linux/WaylandProgram.h"
#endif

namespace {

std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

xcb_window_t RootOf(xcb_connection_t* conn, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screen && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data->root;
}

// Says once on stderr what the mascot cannot follow on a Wayland session served through
// XWayland: nothing when GNOME Shell's extension reports the windows, why it does not when the
// shell runs, the backend choice's notice elsewhere.
void SayWhatIsFollowed(const std::string& name, const std::string& notice, const mascot::GnomeShellWindows* gnome) {
    if (!gnome) {
        if (!notice.empty())
            std::fprintf(stderr, "%s: %s\n", name.c_str(), notice.c_str());
        return;
    }
    if (gnome->Now() == mascot::GnomeShellWindows::State::Reporting)
        return;
    const std::string uuid = mascot::kGnomeExtensionUuid;
    std::string why;
    if (mascot::GnomeExtensionFolder().empty())
        why = "its extension " + uuid + " is not installed";
    else if (mascot::GnomeExtensionEnabled().value_or(false))
        why = "its extension " + uuid +
              " is enabled but not running: GNOME Shell starts a newly installed extension only at log-in, so "
              "log out and in again";
    else
        why = "its extension " + uuid + " is off: `" + name + " --gnome-extension on` switches it on";
    std::fprintf(stderr, "%s: GNOME Shell's Wayland windows cannot be followed (%s); until then the mascot follows only X11 windows\n",
                 name.c_str(), why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = BaseName(argc > 0 ? argv[0] : "mascot");
    // Installed, the program directory is a per-user folder (see ProgramFolders.h).
    const std::string executable = mascot::LinuxProgramInfo().ExecutablePath();
    const mascot::ProgramFolders folders = mascot::ResolveProgramFolders(executable, MASCOT_INSTALLED_DATA);
    mascot::PosixFileSystem posixFiles;
    mascot::ProgramFileSystem files(posixFiles, folders, "/");
    std::string backendError;
    const auto requested = mascot::TakeBackendOption(argc, argv, backendError);
    if (!backendError.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), backendError.c_str());
        return 64;
    }
#if MASCOT_WITH_WAYLAND
    constexpr bool kWaylandBuilt = true;
#else
    constexpr bool kWaylandBuilt = false;
#endif
    // Asked only when the program is going to run (or says where it would run): nothing for
    // --version and --autostart.
    const auto choose = [&] {
        mascot::SessionFacts session = mascot::CurrentSession(kWaylandBuilt);
#if MASCOT_WITH_WAYLAND
        session.kwinAnswers = [] { return mascot::KWinWindowList::KWinAnswers(); };
#endif
        return mascot::ChooseBackend(requested.value_or(""), session);
    };
    const bool runs = argc <= 1 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    const mascot::BackendChoice choice = runs ? choose() : mascot::BackendChoice{};
    const mascot::ProgramIdentity identity{name, MASCOT_CHARACTER_TAG, MASCOT_VERSION, executable,
                                           folders.programDir, choice.reason};
    if (auto code = mascot::HandleCommandLine(argc, argv, identity, files))
        return *code;
    if (!choice.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), choice.error.c_str());
        return 1;
    }
#if MASCOT_WITH_WAYLAND
    if (choice.backend == mascot::BackendKind::Wayland) {
        const std::optional<int> status = mascot::RunWaylandProgram(
            argc, argv,
            {name, executable, MASCOT_CHARACTER_TAG, MASCOT_ARCHIVE_MODE, choice.windowList, requested.has_value()},
            folders, files);
        if (status)
            return *status;
    }
#endif
    const mascot::DisplayCheck display = mascot::CheckX11Display(name);
    // On a Wayland session served through XWayland, what cannot be followed is said once the
    // program knows whether GNOME Shell reports the windows.
    if (!display.message.empty() && !(display.usable && !choice.notice.empty()))
        std::fprintf(stderr, "%s\n", display.message.c_str());
    if (!display.usable)
        return 1;
    // X11 only (also under Wayland, through XWayland), and coordinates in device pixels, as
    // the other windows' rectangles are.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QApplication app(argc, argv);
    // Closing a dialog while the mascot is hidden must not end the program; the loop ends only
    // when the mascot's window is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        std::fprintf(stderr, "%s: needs an X11 display\n", name.c_str());
        return 1;
    }
    mascot::XcbClient xcb(x11->connection(), RootOf(x11->connection(), display.screen));
    mascot::QtEventLoop loop(xcb);
    // Under GNOME Shell on Wayland the X server sees no native window: the shell's extension
    // reports them (GnomeShellWindows.h).
    std::unique_ptr<mascot::GnomeShellWindows> gnome;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        gnome = mascot::GnomeShellWindows::Start(name);
    SayWhatIsFollowed(name, choice.notice, gnome.get());
    mascot::X11Desktop desktop(xcb, loop, gnome.get());
    mascot::EmbeddedResources resources(mascot::ProgramBlobs());
    mascot::PosixLauncher launcher;
    mascot::FolderProgramInfo program(folders.programPath, "/");
    mascot::LinuxClock clock;
    // The settings file is named after the executable, not after the program directory.
    mascot::XdgProfileFile profile(files, executable);
    // Sounds played by name are the files in the program directory, or the installed ones.
    mascot::SdlAudio audio(files, folders.programDir);
    mascot::QtTextRenderer text;
    // The dialogs open on the monitor of the mascot, also when a command from outside opened them.
    mascot::QtUi ui([&loop]() -> std::optional<QPoint> {
        const mascot::QtMascotWindow* main = loop.MainWindow();
        const mascot::Rect r = main ? main->ScreenRect() : mascot::Rect{};
        if (r.right <= r.left)
            return std::nullopt;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    mascot::Platform ports{desktop,  loop,      ui,      audio, text,   clock,
                           launcher, resources, profile, files, program};

    mascot::AppConfig config;
    config.characterTag = MASCOT_CHARACTER_TAG;
    config.archiveMode = MASCOT_ARCHIVE_MODE;
    mascot::CMascotApp mascotApp(ports, config);
    const int status = mascotApp.Run();
    // The application itself says nothing about a failed save; a terminal user should still
    // learn that the choices of this session are gone.
    if (!mascotApp.SettingsSaved())
        std::fprintf(stderr, "%s: the settings could not be saved in %s\n", name.c_str(),
                     mascotApp.Store().Path().value_or("(no program directory)").c_str());
    return status;
}
