// The mascot window: one small borderless top-level window of exactly one frame's size, and the
// handler the backend calls for it. It owns the running mascot and hands each event to the part
// that deals with it:
//   - MascotTracker: the placement state and everything that places the window (the tracking
//     pass, a height change, the drop after a drag);
//   - ScriptEffects: the interpreter's host, which owns the picture the scripts draw (back
//     buffer, palette, region slots) and carries out the instructions' effects;
//   - MascotInput: the mouse (click, drag, context menu);
//   - MascotCommands: the pattern choice, the settings and About dialogs, close-all.
// The frame itself loads the data, creates the window, runs the script when the script timer
// fires (or a click asks for it), paints, and closes. Two window timers drive it: the script
// timer resumes the pattern, the tracking timer re-places the window ten times a second. One
// frame of animation flows one way: timer, script run into the back buffer and the shape, the
// window presents.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppDataLoader.h"
#include "app/MascotCommands.h"
#include "app/MascotInput.h"
#include "app/MascotTrace.h"
#include "app/MascotTracker.h"
#include "app/MascotWindow.h"
#include "app/ScriptEffects.h"
#include "ports/Types.h"
#include "ports/WindowHandler.h"
#include "script/Interpreter.h"
#include "script/ScriptState.h"

namespace mascot {

class CMascotApp;
class CSoundPlayer;

inline constexpr uint32_t kTrackIntervalMs = 100;

class CMainFrame final : public WindowHandler {
public:
    // Creates the sound player, muted when the application's "UseSound" setting is 0, and the
    // mascot's parts; no platform window yet.
    explicit CMainFrame(CMascotApp& app);
    // Stops the sound and releases the sound player, the script font, the window, the picture
    // and a data file's buffer, in that order.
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

    // --- For the application, the tools and the tests ---
    // The platform window; null before it is created.
    Window* GetWindow() { return m_window.Platform(); }
    const MascotData& Data() const { return m_loader.Data(); }
    const Surface* BackBuffer() const { return m_effects.BackBuffer(); }
    // What the window shows: the back buffer enlarged by the scale factor.
    const Surface* ScreenBuffer() const { return m_effects.ScreenBuffer(); }
    const PalettePtr& CurrentPalette() const { return m_effects.CurrentPalette(); }
    ScriptState& Script() { return m_script; }
    const ScriptState& Script() const { return m_script; }
    const CSoundPlayer& SoundPlayer() const { return *m_pSoundPlayer; }
    // The placement state: position, height, where the last pass put the window, whether the
    // tracking passes run (tests pause them as a menu or a dialog does).
    MascotTracker& Tracker() { return m_tracker; }
    // How the last run ended (a fault halts the pattern); nothing before the first run.
    std::optional<RunEnd> LastRunEnd() const { return m_lastRunEnd; }
    // Who is told what the mascot does (see app/MascotTrace.h); nobody by default.
    void SetTraceObserver(MascotObserver observer) { m_trace = std::move(observer); }

private:
    // One run of the script, drawing into the back buffer, with the settings file read at most
    // once.
    void RunScriptPass();
    int32_t FrameWidth() const;
    int32_t FrameHeight() const;
    // The scale factor of the screen the mascot starts on.
    double StartingScreenScale();

    CMascotApp& m_app;
    MascotObserver m_trace;
    AppDataLoader m_loader;
    MascotWindow m_window;
    ScriptState m_script;
    std::unique_ptr<CSoundPlayer> m_pSoundPlayer;
    std::optional<RunEnd> m_lastRunEnd;

    // The parts, each handed what it works with.
    MascotTracker m_tracker;
    MascotInput m_input;
    ScriptEffects m_effects;
    MascotCommands m_commands;
};

}  // namespace mascot
