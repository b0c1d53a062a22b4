#include "app/MascotCommands.h"

#include <algorithm>

#include "app/AppSettings.h"
#include "app/MascotTracker.h"
#include "app/ScriptEffects.h"
#include "render/Scale.h"
#include "data/MascotData.h"
#include "ports/Desktop.h"
#include "ports/Window.h"
#include "script/Interpreter.h"
#include "script/ScriptState.h"
#include "sound/SoundPlayer.h"
#include "ui/AboutDlg.h"
#include "ui/ContextMenu.h"
#include "ui/SettingsDlg.h"

namespace mascot {
namespace {

// Titles and class names are compared as the platform hands them over in 256-byte buffers.
constexpr size_t kNameBytes = 255;
// More windows than a desktop holds; a z-order that keeps changing under the walk cannot keep it
// going past this.
constexpr int kMaxWindowWalk = 65536;

}  // namespace

MascotCommands::MascotCommands(Window& window, Desktop& desktop, Ui& ui, MascotTracker& tracker,
                               AppSettings& settings, CSoundPlayer& sound, ScriptState& script,
                               ScriptEffects& host, const MascotData& data, std::string caption)
    : m_window(window),
      m_desktop(desktop),
      m_ui(ui),
      m_tracker(tracker),
      m_settings(settings),
      m_sound(sound),
      m_script(script),
      m_host(host),
      m_data(data),
      m_caption(std::move(caption)) {}

bool MascotCommands::OnCommand(uint32_t id) {
    if (id >= ID_PATTERN_RANDOM && id <= ID_PATTERN_LAST) {
        SelectPattern(id);
        return true;
    }
    switch (id) {
        case ID_SETTINGS:
            OnSettings();
            return true;
        case ID_CLOSE_ALL:
            OnCloseAll();
            return true;
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        default:
            return false;
    }
}

void MascotCommands::SelectPattern(uint32_t id) {
    mascot::SelectPattern(m_script, m_host, static_cast<int32_t>(id));
}

void MascotCommands::OnSettings() {
    m_tracker.SetTracking(false);
    m_tracker.HideIfVisible();

    const UserSettings settings = m_settings.User();
    CSettingsDlg dialog(m_ui, m_desktop, m_caption);
    dialog.m_nPos = m_tracker.Position();
    dialog.m_bAutoAnim = settings.m_bAutoAnimation;
    dialog.m_bFront = settings.m_bTopMost;
    dialog.m_nFollow = settings.m_nFixed;
    dialog.m_bRandomStart = 0;
    dialog.m_bSound = settings.m_bUseSound;
    dialog.m_nScale = settings.m_nScale;
    const int result = dialog.DoModal();
    // Closed while the dialog was open: the dialog ended as cancelled and the window is gone.
    if (m_window.IsDestroyed())
        return;
    if (result == kIdOk) {
        m_tracker.SetPositionPercent(dialog.m_nPos);
        // A factor typed beyond what the mascot can be drawn at is the nearest one it can.
        const int32_t scale = std::clamp(dialog.m_nScale, 0, kMaxScale);
        m_settings.SetUser(UserSettings{dialog.m_bAutoAnim, dialog.m_bFront, dialog.m_nFollow, dialog.m_bSound, scale});
        m_sound.SetMuted(dialog.m_bSound == 0);
        ApplyScale();
        // Confirming restarts the pattern, as choosing it from the menu does.
        SelectPattern(static_cast<uint32_t>(ID_PATTERN_RANDOM + m_script.m_patternChoice));
    }
    m_tracker.SetTracking(true);
    m_tracker.Track();
}

void MascotCommands::ApplyScale() {
    const int32_t factor = ChooseScale(m_settings.User().m_nScale, m_desktop.ScreenScale(m_window.ScreenRect()));
    if (factor == m_tracker.Scale() || m_window.IsDestroyed())
        return;
    m_tracker.SetScale(factor);
    m_window.Resize(m_data.FrameWidth().value_or(0) * factor, m_data.FrameHeight().value_or(0) * factor);
    m_host.Rescale();
    m_window.RepaintNow();
}

void MascotCommands::OnAppAbout() {
    CAboutDlg dialog(m_ui, m_desktop);
    if (!m_window.IsDestroyed())
        m_window.Hide();
    m_tracker.SetTracking(false);
    dialog.m_strText = std::string(m_data.AboutText().value_or(std::string_view()));
    dialog.DoModal();
    // No pass here: the next tick of the tracking timer shows the mascot again.
    m_tracker.SetTracking(true);
}

void MascotCommands::OnCloseAll() {
    if (m_window.IsDestroyed())
        return;
    const WindowId self = m_window.Id();
    const std::string title = m_desktop.WindowTitle(self).substr(0, kNameBytes);
    const std::string cls = m_desktop.WindowClass(self).substr(0, kNameBytes);
    // The mascot comes to the top first, as the user sees it do. The walk does not rely on that:
    // a window system may apply the raise later, so the walk starts at the top of the z-order
    // itself, and it takes in hidden mascots, which sit anywhere in it.
    m_window.RaiseTopMost();
    WindowId window = m_desktop.TopWindow();
    for (int step = 0; window && step < kMaxWindowWalk; ++step, window = m_desktop.NextWindowBelow(window)) {
        if (window != self && m_desktop.WindowTitle(window).substr(0, kNameBytes) == title &&
            m_desktop.WindowClass(window).substr(0, kNameBytes) == cls)
            m_desktop.PostClose(window);
    }
    m_window.PostClose();
}

}  // namespace mascot
