/*
 * Sets up and tears down the application. InitProgramDir fills the ContentSource. InitInstance
 * then opens the settings store, seeds the generator, loads the settings and creates the mascot
 * window. Run always finishes with ExitInstance, which saves the settings and frees the program
 * directory.
 */
#include "app/MascotApp.h"

#include "app/MainFrame.h"
#include "app/ProgramDir.h"
#include "ports/Platform.h"
#include "ui/ContextMenu.h"

namespace mascot {

void InitProgramDir(ContentSource& source, Platform& platform, int archiveMode) {
    source.programDir =
        ProgramDirFromPath(platform.program.ExecutablePath(), platform.program.PathSeparators());
    source.archiveMode = archiveMode;
    source.resources = &platform.resources;
    // Only archive modes 1 and 2 read an archive index; in any other mode the index is left
    // untouched.
    if (archiveMode == 1 || archiveMode == 2)
        LoadArchiveIndex(source, archiveMode, platform.files);
}

void FreeProgramDir(ContentSource& source) {
    source.index.Free();
    source.programDir.reset();
}

CMascotApp::CMascotApp(Platform& platform, AppConfig config)
    : m_platform(platform), m_config(std::move(config)), m_store(platform.files, m_config.characterTag) {}

CMascotApp::~CMascotApp() = default;

int CMascotApp::Run() {
    if (InitInstance())
        m_platform.loop.Run();
    // Runs whether or not start-up succeeded, so the window object is deleted before ExitInstance
    // saves the settings.
    DeleteMainWindow();
    return ExitInstance();
}

bool CMascotApp::InitInstance() {
    InitProgramDir(m_content, m_platform, m_config.archiveMode);
    // Without a program directory the run goes on with the defaults; the save at exit fails.
    (void)m_store.OpenSettingsStore(m_content.programDir);
    // A configured seed replaces the tick count, so every run repeats the same random sequence.
    m_random.Seed(m_config.randomSeed.value_or(m_platform.clock.TickCount()));
    m_settings.Load();

    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    m_pMainWnd->SetTraceObserver(m_trace);
    if (!m_pMainWnd->CreateMascot()) {
        DeleteMainWindow();
        return false;
    }
    return true;
}

int CMascotApp::ExitInstance() {
    SaveSettings();
    FreeProgramDir(m_content);
    return 0;
}

void CMascotApp::SaveSettings() {
    m_bSettingsSaved = m_settings.Save().Ok();
}

void CMascotApp::OnCommand(uint32_t id) {
    if (id == ID_APP_EXIT && m_pMainWnd)
        m_pMainWnd->OnClose();
}

void CMascotApp::DeleteMainWindow() {
    m_pMainWnd.reset();
}

}  // namespace mascot
