// The mascot window's commands. The settings and About commands both hide the mascot and suspend
// tracking while their dialog runs; the timers go on inside it. Close-all closes every mascot.
#include <algorithm>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "ports/Platform.h"
#include "sound/SoundPlayer.h"
#include "ui/AboutDlg.h"
#include "ui/SettingsDlg.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

// Titles and class names are compared as the platform hands them over in 256-byte buffers.
constexpr size_t kNameBytes = 255;
// More windows than a desktop holds; a z-order that keeps changing under the walk cannot keep it
// going past this.
constexpr int kMaxWindowWalk = 65536;

}  // namespace

void CMainFrame::OnSettings() {
    Platform& platform = m_app.GetPlatform();
    m_bTracking = false;
    HideIfVisible();

    CSettingsDlg dialog(platform.ui, platform.desktop, std::string(texts::kAppTitle));
    dialog.m_nPos = m_nPosition;
    dialog.m_bAutoAnim = m_app.m_bAutoAnimation;
    dialog.m_bFront = m_app.m_bTopMost;
    dialog.m_nFollow = m_app.m_nFixed;
    dialog.m_bRandomStart = 0;
    dialog.m_bSound = m_app.m_bUseSound;
    const int result = dialog.DoModal();
    // Closed while the dialog was open: the dialog ended as cancelled and the window is gone.
    if (!HasWindow())
        return;
    if (result == kIdOk) {
        m_nPosition = std::clamp(dialog.m_nPos, 0, 100);
        m_app.m_bAutoAnimation = dialog.m_bAutoAnim;
        m_app.m_nFixed = dialog.m_nFollow;
        m_app.m_bTopMost = dialog.m_bFront;
        m_app.m_bUseSound = dialog.m_bSound;
        m_pSoundPlayer->SetMuted(dialog.m_bSound == 0);
        // Confirming restarts the pattern, as choosing it from the menu does.
        SelectPattern(static_cast<uint32_t>(ID_PATTERN_RANDOM + m_script.m_patternChoice));
    }
    m_bTracking = true;
    OnMascotTrack();
}

void CMainFrame::OnAppAbout() {
    Platform& platform = m_app.GetPlatform();
    CAboutDlg dialog(platform.ui, platform.desktop);
    if (HasWindow())
        m_pWnd->Hide();
    m_bTracking = false;
    dialog.m_strText = std::string(Data().AboutText().value_or(std::string_view()));
    dialog.DoModal();
    // No pass here: the next tick of the tracking timer shows the mascot again.
    m_bTracking = true;
}

// Close-all: one mascot closes every running mascot, of every character build, each through its
// own close handling, and itself last.
void CMainFrame::OnCloseAll() {
    if (!HasWindow())
        return;
    Desktop& desktop = m_app.GetPlatform().desktop;
    const WindowId self = m_pWnd->Id();
    const std::string title = desktop.WindowTitle(self).substr(0, kNameBytes);
    const std::string cls = desktop.WindowClass(self).substr(0, kNameBytes);
    // The mascot comes to the top first, as the user sees it do. The walk does not rely on that:
    // a window system may apply the raise later, so the walk starts at the top of the z-order
    // itself, and it takes in hidden mascots, which sit anywhere in it.
    m_pWnd->RaiseTopMost();
    WindowId window = desktop.TopWindow();
    for (int step = 0; window && step < kMaxWindowWalk; ++step, window = desktop.NextWindowBelow(window)) {
        if (window != self && desktop.WindowTitle(window).substr(0, kNameBytes) == title &&
            desktop.WindowClass(window).substr(0, kNameBytes) == cls)
            desktop.PostClose(window);
    }
    m_pWnd->PostClose();
}

}  // namespace mascot
