// The mascot window: one small borderless top-level window of exactly one frame's size. It owns
// every piece of the running mascot's state: the container and its views, the script state,
// the placement state, the palette, the back buffer, the region slots, the script font and the
// sound player. Two window timers drive it: the script timer resumes the pattern, the tracking
// timer re-places the window on its target ten times a second.
//
// The handlers live beside this file, one file per concern: creation, painting, timers and
// closing here; the script effects in MascotScript.cpp; mouse, drag and the context menu in
// MascotInput.cpp; the settings, About and close-all commands in MascotCommands.cpp; the tracking
// pass and the other users of the placement formula in MascotTracking.cpp. The menu and dialog
// models they show live in ui/, the placement arithmetic and the target picker in placement/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDataLoader.h"
#include "app/MascotTrace.h"
#include "ports/Types.h"
#include "ports/Window.h"
#include "ports/WindowHandler.h"
#include "render/Dib.h"
#include "render/Palette.h"
#include "render/RegionSlots.h"
#include "render/Surface.h"
#include "script/Interpreter.h"
#include "script/ScriptHost.h"
#include "script/ScriptState.h"
#include "ui/ContextMenu.h"

namespace mascot {

class CMascotApp;
class CSoundPlayer;

// The title every mascot window carries, the same in every build: mascots recognise one another
// by it.
inline constexpr const char* kMascotWindowTitle = "ZUPO_MASCOT";
// The window class every mascot window carries, the same in every build: close-all compares it
// along with the title, so that it closes mascots of every character and nothing else.
inline constexpr const char* kMascotWindowClass = "ZupoMascot";
// The companion program's window, which the mascot leaves alone.
inline constexpr const char* kCompanionTitle = "Fegli";
inline constexpr const char* kCompanionClass = "FEGLI";

inline constexpr uint32_t kTrackIntervalMs = 100;
// The shortest period the window asks a timer for: a script's shorter wait (Wait 0, say) waits
// this long, as window timers have always done, instead of spinning the event loop.
inline constexpr uint32_t kMinimumTimerMs = 10;

class CMainFrame final : public WindowHandler, public ScriptHost {
public:
    // Creates the sound player, muted when the application's "UseSound" setting is 0; no platform
    // window yet.
    explicit CMainFrame(CMascotApp& app);
    // Stops the sound and releases the sound player, the region slots, the back buffer, the
    // palette, the script font and a data file's buffer, in that order.
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Loads the data, builds the palette, reads the settings, chooses the pattern, creates the
    // hidden window and the back buffer, runs the pattern to its first wait and starts the
    // tracking timer. False when no usable data could be loaded.
    bool CreateMascot();

    // --- WindowHandler ---
    void OnPaint() override;
    void OnTimer(uint32_t id) override;
    void OnLButtonDown(Point point) override;
    void OnLButtonDblClk(Point point) override;
    void OnMouseMove(Point point) override;
    void OnLButtonUp(Point point) override;
    void OnRButtonDown(Point point) override;
    void OnCommand(uint32_t id) override;
    void OnClose() override;
    bool OnQueryEndSession() override;
    void OnEndSession(bool ending) override;
    void OnMascotTrack() override;

    // --- Commands ---
    void SelectPattern(uint32_t n);
    void OnSettings();
    void OnAppAbout();
    void OnCloseAll();

    // --- ScriptHost: the container, the world, the timer ---
    uint16_t Version() const override;
    uint16_t PatternCount() const override;
    std::optional<std::span<const uint8_t>> PatternCode(uint16_t index) const override;
    Point CursorInClient() override;
    LocalTime LocalNow() override;
    bool AutoAnimation() const override;
    int32_t Position() const override { return m_nPosition; }
    Random& Generator() const override;
    void SetTimer(uint32_t id, uint32_t ms) override;
    void KillTimer(uint32_t id) override;
    void FreeRegionSlots() override;

    // --- ScriptHost: the instruction effects ---
    uint16_t MakeShape(uint8_t kind, uint16_t image) override;
    void SetShape(uint16_t slot) override;
    void Draw(uint16_t frame) override;
    void PlayFile(std::string_view name) override;
    void PlaySound(uint16_t index) override;
    void SetPosition(uint16_t percent) override;
    void SetHeight(uint16_t height) override;
    void Launch(std::string_view commandLine) override;
    void Text(uint16_t x, uint16_t y, std::string_view text) override;
    std::unique_ptr<Font> CreateScriptFont(uint16_t height, std::string_view face) override;
    uint16_t ReadSetting(std::string_view key, uint16_t fallback) override;
    void WriteProfile(std::string_view key, uint16_t value) override;
    void Palette(uint8_t kind, uint16_t image) override;
    void PatternSelected(int32_t index, int32_t choice) override;

    // --- For the application, the tools and the tests ---
    Window* GetWindow() { return m_pWnd.get(); }
    const MascotData& Data() const { return m_loader.Data(); }
    const Surface* BackBuffer() const { return m_pBackBuffer.get(); }
    const PalettePtr& CurrentPalette() const { return m_pPalette; }
    const RegionSlots& Slots() const { return m_regionSlots; }
    ScriptState& Script() { return m_script; }
    const CSoundPlayer& SoundPlayer() const { return *m_pSoundPlayer; }
    const ScriptState& Script() const { return m_script; }
    // How the last run ended (a fault halts the pattern); nothing before the first run.
    std::optional<RunEnd> LastRunEnd() const { return m_lastRunEnd; }
    // Frame image n as a bitmap, or nothing when there is none or it cannot be read.
    std::optional<Dib> ImageDib(uint16_t n) const;
    int32_t FrameWidth() const;
    int32_t FrameHeight() const;
    // Who is told what the mascot does (see app/MascotTrace.h); nobody by default.
    void SetTraceObserver(MascotObserver observer) { m_trace = std::move(observer); }

    // --- Inspection: what the tests and tools look at of the placement state ---
    // Whether tracking passes run; a menu, a drag or a dialog pauses them.
    bool IsTracking() const { return m_bTracking; }
    // Pauses or resumes the tracking passes, as a menu or a dialog does while it is open.
    void SetTracking(bool on) { m_bTracking = on; }
    // Sets the position percentage, clamped to 0..100, without a tracking pass.
    void SetPositionPercent(int32_t percent);
    // Where the last tracking pass placed the window; (-1, -1) before the first placement.
    Point LastPlacement() const { return Point{m_nLastX, m_nLastY}; }

private:
    // Whether the platform window exists and has not been destroyed. A close may arrive inside
    // any nested loop the window runs (menu, move loop, dialog); once it has destroyed the
    // window, the code after the loop leaves it alone.
    bool HasWindow() const { return m_pWnd && !m_pWnd->IsDestroyed(); }
    // Arms a window timer, never shorter than kMinimumTimerMs.
    void ArmTimer(uint32_t id, uint32_t ms);
    // Makes region slot `slot`'s region the window's shape (a slot number of 16 or more leaves
    // the shape as it is).
    void ApplyRegionSlot(uint16_t slot);
    // One run of the script, drawing into the back buffer, with the settings file read at most
    // once.
    void RunScriptPass();
    // The placement of a tracking pass on a target's left, top and right edges.
    void PlaceOn(const Rect& target);
    // The edges a drag or a height change measures against (see ReferenceEdge).
    Rect ReferenceEdgeNow(WindowId foreground) const;
    void HideIfVisible();
    // Tells the observer, if there is one.
    bool Tracing() const { return static_cast<bool>(m_trace); }
    void Trace(const MascotEvent& event) const {
        if (m_trace)
            m_trace(event);
    }

    CMascotApp& m_app;
    AppDataLoader m_loader;
    std::unique_ptr<Window> m_pWnd;
    ScriptState m_script;
    PalettePtr m_pPalette;
    std::unique_ptr<Surface> m_pBackBuffer;
    RegionSlots m_regionSlots;
    std::unique_ptr<CSoundPlayer> m_pSoundPlayer;
    std::optional<RunEnd> m_lastRunEnd;
    MascotObserver m_trace;

    // The placement state.
    int32_t m_nPosition = 0;
    int32_t m_nLastX = -1;
    int32_t m_nLastY = -1;
    // The last target's left, top and right edges: a drag or a height change without a
    // foreground window measures against them.
    Rect m_rcTarget;
    bool m_bTracking = false;
    // The mouse state.
    bool m_bDragArmed = false;
    Point m_ptPress;
};

}  // namespace mascot
