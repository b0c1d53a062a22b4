// Close-all: one mascot closes every running mascot, of every character build, each through its
// own close handling, and itself last.
#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "platform/Platform.h"

namespace mascot {
namespace {

// Titles and class names are compared as the platform hands them over in 256-byte buffers.
constexpr size_t kNameBytes = 255;
// More windows than a desktop holds; a z-order that keeps changing under the walk cannot keep it
// going past this.
constexpr int kMaxWindowWalk = 65536;

}  // namespace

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
