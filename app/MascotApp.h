// The application object: the first thing that runs and the last that stops. It derives the
// program directory, opens the settings store, seeds the random generator, reads the settings
// that live for the whole run, creates the one mascot window and, at the end, writes the
// settings back. Everything a mascot shares between its parts (where content comes from, the
// random generator) is owned here and handed out, so that several mascots can live in one
// process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDataLoader.h"
#include "app/MascotTrace.h"
#include "app/SavedSettings.h"
#include "app/SettingsStore.h"
#include "data/Random.h"
#include "sound/Archive.h"

namespace mascot {

struct Platform;
class CMainFrame;

// What a build fixes about itself.
struct AppConfig {
    std::string characterTag = "DEFAULT";  // names the build's section of the settings file
    int archiveMode = 0;                   // where content files come from
    bool embeddedData = true;              // the container is embedded (else an external file)
    // Seeds the generator in place of the tick count (for reproducible simulated runs).
    std::optional<uint32_t> randomSeed;
};

// The data-file name, its flag and the title copy come from DataFileState, which the data loader
// updates.
class CMascotApp : public DataFileState {
public:
    CMascotApp(Platform& platform, AppConfig config);
    ~CMascotApp();
    CMascotApp(const CMascotApp&) = delete;
    CMascotApp& operator=(const CMascotApp&) = delete;

    // What the framework's entry does: InitInstance; on success the message loop, then the
    // window object is deleted; ExitInstance in either case. Returns the exit code.
    int Run();

    // Start-up; false stops the program (after ExitInstance has written the settings).
    bool InitInstance();
    // Shut-down: writes the six saved settings and frees the program directory. Safe to run
    // twice (the end of a session may call it before the normal exit does).
    int ExitInstance();
    // Writes "TopMost", "Position", "Pattern", "Fixed", "UseSound" and "Scale"; never "AutoAnimation"
    // (see SavedSettings::Save).
    void SaveSettings();
    // Whether the last SaveSettings wrote all six. The program itself says nothing when it did
    // not; whoever runs it (kqtool run, a backend's entry) can tell the user.
    bool SettingsSaved() const { return m_bSettingsSaved; }

    // Commands the mascot window does not handle itself. The standard exit command closes the
    // main window, which saves position and pattern on its way out.
    void OnCommand(uint32_t id);

    Platform& GetPlatform() { return m_platform; }
    const AppConfig& Config() const { return m_config; }
    // The settings file, for the keys scripts read and for telling the user where it is.
    SettingsStore& Store() { return m_store; }
    // The settings of the run, read at start-up and saved at exit.
    SavedSettings& Settings() { return m_settings; }
    CMainFrame* MainWindow() { return m_pMainWnd.get(); }
    // Where content files come from: set at start-up, cleared at shut-down.
    const ContentSource& Content() const { return m_content; }
    // The generator of this mascot's scripts and content loading, seeded at start-up.
    Random& Generator() { return m_random; }
    // Handed to the mascot window when start-up creates it, so that its first pattern choice is
    // told too (see app/MascotTrace.h).
    void SetTraceObserver(MascotObserver observer) { m_trace = std::move(observer); }
    // Deletes the window object once its platform window is gone.
    void DeleteMainWindow();

private:
    Platform& m_platform;
    AppConfig m_config;
    SettingsStore m_store;
    SavedSettings m_settings{m_store};
    ContentSource m_content;
    Random m_random;
    bool m_bSettingsSaved = true;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    MascotObserver m_trace;
};

// Derives the program directory from the executable's path, stores it with the archive mode and
// the program's resources in `source` and, in modes 1 and 2, loads the archive index. A path
// without a directory leaves it empty, which the settings store answers with NoFile.
void InitProgramDir(ContentSource& source, Platform& platform, int archiveMode);
// Frees the archive index and the program directory. Safe to call twice.
void FreeProgramDir(ContentSource& source);

}  // namespace mascot
