// The composition root of the Windows program: one character's mascot on the desktop. Every
// port is wired here once; the character's data, icon and title are the program's resources.
#include "app/MascotApp.h"
#include "ports/Platform.h"
#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Audio.h"
#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32ProgramFolders.h"
#include "backends/win32/Win32Services.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32Ui.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The settings dialog's trackbar.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    mascot::Win32Desktop desktop(instance);
    mascot::Win32EventLoop loop;
    mascot::Win32Ui ui(instance, desktop);
    mascot::Win32Audio audio;
    mascot::Win32TextRenderer text;
    mascot::Win32Clock clock;
    mascot::Win32Launcher launcher;
    mascot::Win32Resources resources(instance);
    mascot::Win32ProfileFile profile;
    // An installed program, or one in a folder the user may not write, keeps its settings in
    // the user's own folder (see Win32ProgramFolders.h).
    mascot::Win32ProgramInfo executable;
    const mascot::ProgramFolders folders = mascot::ResolveWin32ProgramFolders(executable.ExecutablePath());
    mascot::Win32FileSystem win32Files;
    mascot::ProgramFileSystem files(win32Files, folders, mascot::kWin32PathBytes);
    mascot::FolderProgramInfo program(folders.programPath, executable.PathSeparators());
    mascot::Platform ports{desktop,  loop,      ui,      audio, text,   clock,
                           launcher, resources, profile, files, program};

    mascot::AppConfig config;
    config.characterTag = MASCOT_CHARACTER_TAG;
    config.archiveMode = MASCOT_ARCHIVE_MODE;
    mascot::CMascotApp app(ports, config);
    return app.Run();
}
