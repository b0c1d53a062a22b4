// The simulated desktop: a deterministic virtual desktop with its own clock, windows, z-order,
// foreground window, taskbar, cursor and message loop. Tests and `kqtool run` script what a user
// and other programs do at given virtual times, run the loop up to a time and read what happened.
//
// Checklist of what it does in place of a real desktop:
//  [X] Windows: rectangles, titles, classes, visibility, z-order with a topmost band
//  [X] Screens with work areas: one by default, more and panels on request
//  [~] Restacking: at once by default, or a set time after the request, as an X11 window
//      manager applies it
//  [X] Timers per window and id, re-arming replaces, expiries in virtual time order
//  [X] Posted messages before input, input before timers, as a platform's queue orders them
//  [X] Nested loops (move loop, popup menu, dialogs, message boxes) that let virtual time pass,
//      so timers fire inside them, and that end when their window or the main window is destroyed
//  [X] Messages from other processes by the names of ports/Messages.h
//  [X] Input: presses, moves, releases, double clicks by time and distance, right presses
//  [~] Move loop: moves the window by the scripted cursor travel; no real dragging
//  [~] Painting: Present keeps a copy of the last frame and shape instead of showing them
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/Desktop.h"
#include "ports/EventLoop.h"
#include "ports/Menu.h"
#include "ports/Messages.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimLog.h"

namespace mascot {

class SimWindow;

inline constexpr const char* kSimTaskbarClass = "Shell_TrayWnd";

// One screen of the simulated desktop, in desktop pixels.
struct SimScreen {
    Rect bounds;
    Rect workArea;  // the screen minus its panels and taskbars
    double scale = 1;  // the scale factor the desktop sets for programs on it
};

class SimDesktop final : public Desktop, public EventLoop {
public:
    explicit SimDesktop(SimClock& clock);
    ~SimDesktop() override;

    SimClock& Clock() { return m_clock; }
    SimLog& Log() { return m_log; }
    uint64_t Now() const { return m_clock.Elapsed(); }

    // --- Scene set-up -------------------------------------------------------------------------
    // Adds an ordinary top-level window at the top of the non-topmost band.
    WindowId AddWindow(const Rect& rect, const std::string& title, const std::string& cls,
                       bool visible = true);
    // Adds the taskbar (class "Shell_TrayWnd"), topmost.
    WindowId AddTaskbar(const Rect& rect);
    void RemoveWindow(WindowId window);
    void MoveWindow(WindowId window, const Rect& rect);
    void SetWindowVisible(WindowId window, bool visible);
    void SetWindowTitle(WindowId window, const std::string& title);
    void SetForeground(WindowId window);  // no window: nothing in the foreground
    void SetCursor(Point screen) { m_cursor = screen; }
    // The screens, the primary first. By default one 1280 x 800 screen whose work area is all of
    // it, so a target counts as at the top exactly when its top is at 0 or less.
    void SetScreens(std::vector<SimScreen> screens);
    const std::vector<SimScreen>& Screens() const { return m_screens; }
    // How long a restack the program asks for (PlaceTopMost, RaiseTopMost, BringToTop) takes to
    // show in the z-order; 0, the default, is at once. A window manager on X11 applies one
    // later, so the program cannot rely on seeing its own raise.
    void SetRestackDelay(uint64_t ms) { m_restackDelay = ms; }
    bool Exists(WindowId window) const;
    // Top to bottom.
    std::vector<WindowId> ZOrder() const;

    // --- Scripted events ----------------------------------------------------------------------
    // Runs `action` at virtual time `at` (or now, if that has passed), as an input event.
    void ScheduleAt(uint64_t at, std::function<void()> action);
    // Mouse input on a mascot window, at a client point; the cursor follows. Input while a
    // nested loop runs is dropped: the menu, the move loop or the dialog has the mouse then.
    // A left press is a double click when it follows the window's last press within the
    // double-click time and close to it on the screen (not in the window: a press after the
    // window moved is a new click); it then goes to the window as the double click, not as a press.
    enum class Press : uint8_t { Dropped, Press, DoubleClick };
    Press LeftPress(WindowId window, Point client);
    void MouseMove(WindowId window, Point client);
    void LeftRelease(WindowId window, Point client);
    void RightPress(WindowId window, Point client);
    // A message from another process to a mascot window, named as ports/Messages.h names it:
    // kMascotTrackAtom (one tracking pass), kMascotCommandAtom (command `data`) or
    // kWmDeleteWindowAtom (close). It is queued as such messages are; a message of any other
    // name is dropped, as a backend drops client messages it does not know.
    void PostMessageFromProcess(WindowId window, std::string_view name, uint32_t data = 0);
    void PostCommand(WindowId window, uint32_t id) { PostMessageFromProcess(window, kMascotCommandAtom, id); }
    void PostMascotTrack(WindowId window) { PostMessageFromProcess(window, kMascotTrackAtom); }
    // The user's session ends: the query, then (when every window agreed) the end notice.
    void EndSession();

    // How the next nested loops go. Each script is used once, in order; without one a loop
    // ends at once (the menu dismissed, the button already released).
    struct MoveLoopScript {
        uint64_t durationMs = 0;
        Point cursorTravel;  // the cursor and the window move by this much
    };
    void ScriptMoveLoop(const MoveLoopScript& script) { m_moveScripts.push_back(script); }
    struct MenuScript {
        uint64_t delayMs = 0;
        std::optional<uint32_t> choice;  // nothing: dismissed
    };
    void ScriptMenu(const MenuScript& script) { m_menuScripts.push_back(script); }

    // --- Running ------------------------------------------------------------------------------
    // Delivers everything due up to virtual time `until` (inclusive), then sets the clock there.
    // Stops early when the main window is destroyed.
    void RunUntil(uint64_t until);
    void RunFor(uint64_t ms) { RunUntil(Now() + ms); }
    // EventLoop: runs up to the run limit; if the main window still exists then, closes it (as
    // the user would) and runs on until it is destroyed. Returns 0.
    int Run() override;
    void SetRunLimit(uint64_t until) { m_runLimit = until; }
    bool MainWindowDestroyed() const { return m_mainDestroyed; }
    // Whether a nested loop (menu, move loop, dialog, message box) runs now.
    bool InNestedLoop() const { return m_nesting > 0; }

    // --- Desktop ------------------------------------------------------------------------------
    std::unique_ptr<Window> CreateMascotWindow(const WindowParams& params, WindowHandler& handler) override;
    WindowId ForegroundWindow() override { return m_foreground; }
    WindowId Taskbar() override { return m_taskbar; }
    std::optional<Rect> WindowRect(WindowId window) override;
    Rect WorkArea(const Rect& window) override;
    double ScreenScale(const Rect& area) override;
    WindowId TopWindow() override;
    std::string WindowTitle(WindowId window) override;
    std::string WindowClass(WindowId window) override;
    bool IsWindowVisible(WindowId window) override;
    WindowId NextWindowBelow(WindowId window) override;
    void BringToTop(WindowId window) override;
    void PostClose(WindowId window) override;
    Point CursorPos() override { return m_cursor; }

    // --- Used by SimWindow and SimUi ----------------------------------------------------------
    void SetTimer(WindowId window, uint32_t id, uint32_t ms);
    void KillTimer(WindowId window, uint32_t id);
    void PlaceTopMost(WindowId window, std::optional<Point> pos, bool show);
    void PostToWindow(WindowId window, std::function<void()> message);
    // A command posted to a mascot window (a menu choice, or one from another process).
    void PostCommandMessage(WindowId window, uint32_t id);
    void DestroyWindow(WindowId window);
    // A nested loop: delivers everything due during the next `ms` of virtual time. It ends early
    // when the main window is destroyed, or `owner` (when given) is.
    void RunNested(uint64_t ms, WindowId owner = WindowId());
    // A call was made on a destroyed mascot window. The port lets it do nothing; the program
    // should not make one, and tests check that it does not.
    void NoteCallOnDestroyedWindow() { ++m_callsOnDestroyed; }
    int CallsOnDestroyedWindows() const { return m_callsOnDestroyed; }
    std::optional<MoveLoopScript> NextMoveScript();
    std::optional<MenuScript> NextMenuScript();
    SimWindow* MascotWindow(WindowId window);
    // A plain window for a dialog while it runs, on top of everything.
    WindowId OpenDialogWindow(const std::string& title);
    void CloseDialogWindow(WindowId window);

private:
    // The screen that holds the largest part of `window`, or the nearest one when none holds any.
    const SimScreen& ScreenOf(const Rect& window) const;
    struct WindowRecord {
        WindowId id;
        Rect rect;
        std::string title;
        std::string cls;
        bool visible = false;
        bool topmost = false;
        SimWindow* mascot = nullptr;  // set for mascot windows
    };
    struct Timer {
        uint64_t due = 0;
        uint32_t period = 0;
        uint64_t sequence = 0;  // arming order breaks ties
    };
    struct Scheduled {
        uint64_t at = 0;
        uint64_t sequence = 0;
        std::function<void()> action;
    };

    WindowRecord* Find(WindowId window);
    const WindowRecord* Find(WindowId window) const;
    WindowId NewId();
    void Raise(WindowId window);
    // The mascot window that mouse input at `client` reaches, with the cursor moved there; none
    // while a nested loop runs.
    SimWindow* MouseTarget(WindowId window, Point client);
    // A restack the program asked for, at once or after the restack delay.
    void RequestRaise(WindowId window);
    // Runs the loop up to `until`, or until the main window or `owner` is destroyed; the clock
    // stays at the time of that.
    void RunLoop(uint64_t until, WindowId owner);
    bool DeliverOne(uint64_t until);
    void DeliverPosted();
    std::optional<uint64_t> NextDue() const;

    SimClock& m_clock;
    SimLog m_log;
    uint64_t m_nextId = 0x100;
    uint64_t m_sequence = 0;
    std::vector<WindowRecord> m_windows;  // top to bottom
    WindowId m_foreground;
    WindowId m_taskbar;
    WindowId m_mainWindow;
    bool m_mainDestroyed = false;
    Point m_cursor;
    std::map<std::pair<uint64_t, uint32_t>, Timer> m_timers;
    std::vector<Scheduled> m_scheduled;
    std::deque<std::pair<WindowId, std::function<void()>>> m_posted;
    std::deque<MoveLoopScript> m_moveScripts;
    std::deque<MenuScript> m_menuScripts;
    uint64_t m_runLimit = 60'000;
    std::vector<SimScreen> m_screens{SimScreen{Rect{0, 0, 1280, 800}, Rect{0, 0, 1280, 800}}};
    uint64_t m_restackDelay = 0;
    int m_nesting = 0;  // nested loops running
    int m_callsOnDestroyed = 0;
    // Double-click detection per window: the last press's time and place on the screen.
    struct LastPress {
        uint64_t time = 0;
        Point screen;
        bool valid = false;
    };
    std::map<uint64_t, LastPress> m_lastPress;
};

}  // namespace mascot
