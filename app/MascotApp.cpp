#include "app/MascotApp.h"

#include "app/MainFrame.h"
#include "app/ProgramDir.h"
#include "ports/Platform.h"

namespace mascot {

bool InitProgramDir(ContentSource& source, Platform& platform, int archiveMode) {
    source.programDir =
        ProgramDirFromPath(platform.program.ExecutablePath(), platform.program.PathSeparators());
    source.archiveMode = archiveMode;
    source.resources = &platform.resources;
    if (archiveMode == 1 || archiveMode == 2)
        LoadArchiveIndex(source, archiveMode, platform.files);
    return !source.programDir->empty();
}

void FreeProgramDir(ContentSource& source) {
    source.index.Free();
    source.programDir.reset();
}

CMascotApp::CMascotApp(Platform& platform, AppConfig config)
    : m_platform(platform), m_config(std::move(config)), m_settings(platform.files, m_config.characterTag) {}

CMascotApp::~CMascotApp() = default;

int CMascotApp::Run() {
    if (InitInstance())
        m_platform.loop.Run();
    DeleteMainWindow();
    return ExitInstance();
}

bool CMascotApp::InitInstance() {
    InitProgramDir(m_content, m_platform, m_config.archiveMode);
    m_settings.OpenSettingsStore(m_content.programDir);
    m_random.Seed(m_config.randomSeed.value_or(m_platform.clock.TickCount()));

    m_bAutoAnimation = m_settings.ReadSettingInt("AutoAnimation", 1);
    m_bTopMost = m_settings.ReadSettingInt("TopMost", 0);
    m_bUseSound = m_settings.ReadSettingInt("UseSound", 0);
    m_storedPosition = m_settings.ReadSetting("Position");
    m_storedPattern = m_settings.ReadSetting("Pattern");
    m_nSavedPosition = m_storedPosition.value_or(90);
    m_nSavedPattern = m_storedPattern.value_or(0);
    m_nFixed = m_settings.ReadSettingInt("Fixed", 0);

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
    const std::pair<const char*, int32_t> settings[] = {{"TopMost", m_bTopMost},
                                                        {"Position", m_nSavedPosition},
                                                        {"Pattern", m_nSavedPattern},
                                                        {"Fixed", m_nFixed},
                                                        {"UseSound", m_bUseSound}};
    m_bSettingsSaved = true;
    for (const auto& [key, value] : settings)
        m_bSettingsSaved = m_settings.WriteSettingInt(key, value) && m_bSettingsSaved;
}

void CMascotApp::OnCommand(uint32_t id) {
    if (id == ID_APP_EXIT && m_pMainWnd)
        m_pMainWnd->OnClose();
}

bool CMascotApp::WriteProfileInt(const std::string& section, const std::string& key, int32_t value) {
    return m_platform.profile.WriteInt(section, key, value);
}

void CMascotApp::DeleteMainWindow() {
    m_pMainWnd.reset();
}

}  // namespace mascot
