#include "app/MainFrame.h"

#include "app/MascotApp.h"
#include "ports/Platform.h"
#include "render/Scale.h"
#include "sound/SoundPlayer.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

// Why a run ended without arming the script timer, as the trace names it; null when it armed it.
const char* HaltReason(RunEnd end) {
    switch (end) {
        case RunEnd::Wait:
        case RunEnd::ChangePattern:
            return nullptr;
        case RunEnd::SetPosition:
            return "setposition";
        case RunEnd::Budget:
            return "budget";
        case RunEnd::NoPattern:
        case RunEnd::OutOfPattern:
        case RunEnd::BadJump:
            break;
    }
    return "invalid";
}

}  // namespace

CMainFrame::CMainFrame(CMascotApp& app)
    : m_app(app),
      m_loader(app.GetPlatform().ui, app.GetPlatform().files, app.GetPlatform().resources, app,
               std::string(texts::kAppTitle),
               DataLoaderHooks{[this] {
                                   if (m_script.m_bTimerArmed) {
                                       if (m_window.Exists())
                                           m_window.KillTimer(kTimerScript);
                                       m_script.m_bTimerArmed = false;
                                   }
                               },
                               [this](DataSourceKind kind) {
                                   m_script.m_patternIndex =
                                       Data().PatternCount().value_or(0) > 0 ? 0 : kNoPattern;
                                   m_script.m_pCode =
                                       Data().PatternCode(0).value_or(std::span<const uint8_t>());
                                   m_script.m_pc = 0;
                                   if (kind == DataSourceKind::File)
                                       m_script.m_clickTarget = kNoClickHandler;
                               }}),
      m_pSoundPlayer(std::make_unique<CSoundPlayer>(
          app.GetPlatform().audio,
          ContentPorts{app.GetPlatform().files, app.GetPlatform().clock, app.Generator(), app.Content()})),
      m_tracker(m_window, app.GetPlatform().desktop, app.Settings()),
      m_input(m_window, app.GetPlatform().desktop, m_tracker, m_script, Data(), m_trace),
      m_effects(app.GetPlatform(), m_window, Data(), m_script, m_tracker, m_input,
                ScriptServices{app.Store(), app.Settings(), app.Generator(), *m_pSoundPlayer, app.m_strTitle},
                m_trace),
      m_commands(m_window, app.GetPlatform().desktop, app.GetPlatform().ui, m_tracker, app.Settings(),
                 *m_pSoundPlayer, m_script, m_effects, Data(), std::string(texts::kAppTitle)) {
    m_pSoundPlayer->SetMuted(app.Settings().User().m_bUseSound == 0);
}

CMainFrame::~CMainFrame() {
    m_app.GetPlatform().audio.Stop();
    m_pSoundPlayer.reset();
    m_script.m_pFont.reset();
    m_window.Release();
    // The picture goes with the script's effects and a data file's buffer with the loader, after
    // everything that looks into it.
}

int32_t CMainFrame::FrameWidth() const {
    return Data().FrameWidth().value_or(0);
}

int32_t CMainFrame::FrameHeight() const {
    return Data().FrameHeight().value_or(0);
}

bool CMainFrame::CreateMascot() {
    // 1. The data.
    const DataSourceKind source =
        m_app.Config().embeddedData ? DataSourceKind::Embedded : DataSourceKind::File;
    if (!m_loader.LoadForCreation(source))
        return false;
    // 2. The palette from frame image 0.
    m_effects.BuildInitialPalette();
    // 3. The settings the application read, with the pattern table's defaults.
    const AppSettings& settings = m_app.Settings();
    const auto& table = Data().Table();
    const int32_t position = settings.StoredPosition().value_or(table ? table->DefaultPosition() : 0);
    m_script.m_patternChoice = settings.StoredPattern().value_or(table ? table->DefaultPattern() : 0);
    // 4 and 5. Clamp, and make the initial pattern current.
    m_tracker.SetFrameWidth(FrameWidth());
    m_tracker.SetScale(ChooseScale(settings.User().m_nScale, StartingScreenScale()));
    m_tracker.SetPositionPercent(position);
    SelectInitialPattern(m_script, m_effects, m_script.m_patternChoice);
    // 6. The window: hidden, of frame size, never resized.
    if (!m_window.Create(m_app.GetPlatform().desktop,
                         WindowParams{kMascotWindowTitle, kMascotWindowClass,
                                      Rect{0, 0, FrameWidth() * m_tracker.Scale(), FrameHeight() * m_tracker.Scale()},
                                      true},
                         *this))
        return false;
    // 7. The back buffer, created once.
    m_effects.CreateBackBuffer();
    // 8. The first run, up to the pattern's first wait; the window stays hidden.
    RunScriptPass();
    // 9. Tracking: the first pass, 100 ms from now, places and shows the window.
    m_tracker.SetTracking(true);
    ArmTimer(m_window, kTimerTrack, kTrackIntervalMs);
    return true;
}

double CMainFrame::StartingScreenScale() {
    // The mascot is about to sit on the window the user works in: the screen that window is on,
    // or the one under the pointer when there is none.
    Desktop& desktop = m_app.GetPlatform().desktop;
    const WindowId foreground = desktop.ForegroundWindow();
    const Point cursor = desktop.CursorPos();
    const Rect area = (foreground ? desktop.WindowRect(foreground) : std::nullopt)
                          .value_or(Rect{cursor.x, cursor.y, cursor.x + 1, cursor.y + 1});
    return desktop.ScreenScale(area);
}

void CMainFrame::RunScriptPass() {
    const SettingsStore::ReadScope settings(m_app.Store());
    m_lastRunEnd = RunScript(m_script, m_effects);
    if (const char* reason = HaltReason(*m_lastRunEnd); reason && m_trace)
        m_trace(MascotEvent{"halt"}.Str("reason", reason));
}

void CMainFrame::OnPaint() {
    if (!m_window.Exists() || !m_effects.BackBuffer())
        return;
    m_window.Present(*m_effects.ScreenBuffer(), m_effects.CurrentPalette().get());
}

void CMainFrame::OnTimer(uint32_t id) {
    if (!m_window.Exists())
        return;
    m_window.KillTimer(id);
    m_script.m_bTimerArmed = false;
    if (id == kTimerScript) {
        RunScriptPass();
        if (m_window.Exists())
            m_window.RepaintNow();
        return;
    }
    // The 100 ms count from the end of each pass; a pass is skipped while tracking is off.
    if (m_tracker.IsTracking())
        m_tracker.Track();
    ArmTimer(m_window, kTimerTrack, kTrackIntervalMs);
}

void CMainFrame::OnMascotTrack() {
    m_tracker.Track();
}

void CMainFrame::OnLButtonDown(Point point) {
    if (m_input.OnLButtonDown(point))
        OnTimer(kTimerScript);
}

// The second press of a quick double press arrives here and runs nothing.
void CMainFrame::OnLButtonDblClk(Point) {}

void CMainFrame::OnMouseMove(Point point) {
    m_input.OnMouseMove(point);
}

void CMainFrame::OnLButtonUp(Point point) {
    m_input.OnLButtonUp(point);
}

void CMainFrame::OnRButtonDown(Point point) {
    m_input.OnRButtonDown(point);
}

void CMainFrame::OnCommand(uint32_t id) {
    if (!m_commands.OnCommand(id))
        m_app.OnCommand(id);  // the exit command travels on to the application
}

void CMainFrame::OnClose() {
    m_app.Settings().HandBack(m_tracker.Position(), m_script.m_patternChoice);
    if (m_window.Exists()) {
        m_window.Hide();
        m_window.Destroy();
    }
}

bool CMainFrame::OnQueryEndSession() {
    if (m_window.Exists())
        m_window.PostClose();
    return true;
}

// The framework answers the end of the session by running the application's exit processing at
// once; the posted close may still come afterwards, and the exit processing then runs again.
void CMainFrame::OnEndSession(bool ending) {
    if (ending)
        m_app.ExitInstance();
}

}  // namespace mascot
