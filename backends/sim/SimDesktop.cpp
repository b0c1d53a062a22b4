/*
 * Keeps window records in a vector ordered top to bottom, with topmost windows at the front, and
 * runs a message loop in virtual time over three sources: posted messages, scripted input and
 * per-window timers. DeliverOne always takes a posted message first; otherwise it advances the
 * SimClock to the earliest due time and runs the scripted input or timer due then. Nested loops
 * raise m_nesting so mouse input is dropped, and every loop ends when the main window or its owner
 * is destroyed. Calls on mascot windows go through the SimWindow stored in the record, and each
 * step is written to the log.
 */
#include "backends/sim/SimDesktop.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ports/WindowHandler.h"
#include "backends/sim/SimWindow.h"

namespace mascot {
namespace {

// A second press within this time and distance of the first is a double click.
constexpr uint64_t kDoubleClickMs = 500;
// Compared per axis in screen pixels, not as a distance.
constexpr int32_t kDoubleClickSlop = 2;
// After the run limit the simulated user closes the mascot; this bounds what follows.
constexpr uint64_t kCloseGraceMs = 10'000;

// Works in 64 bits so rectangles at the ends of the range cannot overflow; {0,0,10,10} and
// {5,5,20,20} overlap by 5 x 5 = 25, and touching or apart rectangles give 0.
int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t width = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t height = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The square of how far apart two rectangles are: 0 when they touch or overlap. Gaps beyond
// 2^31 - 1 pixels (only rectangles at the ends of the range have them) count as that
// much, so that the sum of squares stays inside 64 bits.
int64_t Distance(const Rect& a, const Rect& b) {
    constexpr int64_t kFarthest = 2'147'483'647;  // its square, twice, is below 2^63
    // For a = {0,0,10,10} and b = {13,14,20,20}: dx is max(0, 13 - 10, 0 - 20) = 3, dy is 4, and
    // the result is 25.
    const int64_t dx =
        std::min(kFarthest, std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right}));
    const int64_t dy =
        std::min(kFarthest, std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom}));
    return dx * dx + dy * dy;
}

// A coordinate plus an offset, held to what a coordinate can be: windows placed at the ends of
// the range (a test's extreme rectangles) must not overflow the arithmetic.
int32_t ClampedSum(int64_t a, int64_t b) {
    // 2147483600 plus 100 comes out as 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

SimDesktop::SimDesktop(SimClock& clock) : m_clock(clock) {}

SimDesktop::~SimDesktop() = default;

// Ids come from a counter that only grows, so a removed window's id is not handed out again.
WindowId SimDesktop::NewId() {
    return WindowId(m_nextId++);
}

SimDesktop::WindowRecord* SimDesktop::Find(WindowId window) {
    for (WindowRecord& record : m_windows)
        if (record.id == window)
            return &record;
    return nullptr;
}

const SimDesktop::WindowRecord* SimDesktop::Find(WindowId window) const {
    for (const WindowRecord& record : m_windows)
        if (record.id == window)
            return &record;
    return nullptr;
}

bool SimDesktop::Exists(WindowId window) const {
    return Find(window) != nullptr;
}

std::vector<WindowId> SimDesktop::ZOrder() const {
    std::vector<WindowId> order;
    for (const WindowRecord& record : m_windows)
        order.push_back(record.id);
    return order;
}

// Moves a window to the top of its band: topmost windows stay above all others.
void SimDesktop::Raise(WindowId window) {
    auto it = std::find_if(m_windows.begin(), m_windows.end(),
                           [&](const WindowRecord& r) { return r.id == window; });
    if (it == m_windows.end())
        return;
    // Copied out before the erase, which invalidates the iterator and the element.
    WindowRecord record = *it;
    m_windows.erase(it);
    // A non-topmost window goes just below the topmost band; when every window is topmost, find_if
    // gives end and it goes to the bottom.
    auto at = record.topmost ? m_windows.begin()
                             : std::find_if(m_windows.begin(), m_windows.end(),
                                            [](const WindowRecord& r) { return !r.topmost; });
    m_windows.insert(at, record);
}

WindowId SimDesktop::AddWindow(const Rect& rect, const std::string& title, const std::string& cls,
                               bool visible) {
    WindowRecord record;
    record.id = NewId();
    record.rect = rect;
    record.title = title;
    record.cls = cls;
    record.visible = visible;
    m_windows.push_back(record);
    // The record was appended at the bottom; Raise moves it to the top of the non-topmost band.
    Raise(record.id);
    return record.id;
}

WindowId SimDesktop::AddTaskbar(const Rect& rect) {
    // AddWindow raised it within the ordinary band; only after marking it topmost does a second
    // Raise put it at the very top.
    const WindowId id = AddWindow(rect, "", kSimTaskbarClass, true);
    Find(id)->topmost = true;
    Raise(id);
    m_taskbar = id;
    return id;
}

void SimDesktop::RemoveWindow(WindowId window) {
    // The foreground and taskbar ids are cleared too, so they never name a window that is gone.
    std::erase_if(m_windows, [&](const WindowRecord& r) { return r.id == window; });
    if (m_foreground == window)
        m_foreground = WindowId();
    if (m_taskbar == window)
        m_taskbar = WindowId();
}

void SimDesktop::MoveWindow(WindowId window, const Rect& rect) {
    if (WindowRecord* record = Find(window))
        record->rect = rect;
}

void SimDesktop::SetWindowVisible(WindowId window, bool visible) {
    if (WindowRecord* record = Find(window))
        record->visible = visible;
}

void SimDesktop::SetWindowTitle(WindowId window, const std::string& title) {
    if (WindowRecord* record = Find(window))
        record->title = title;
}

void SimDesktop::SetScreens(std::vector<SimScreen> screens) {
    // An empty list is ignored, so ScreenOf can always start from the first screen.
    if (!screens.empty())
        m_screens = std::move(screens);
}

void SimDesktop::SetForeground(WindowId window) {
    m_foreground = window;
    if (window)
        Raise(window);
}

// --- Scripted events ------------------------------------------------------------------------

void SimDesktop::ScheduleAt(uint64_t at, std::function<void()> action) {
    // A time already past is moved up to now; the sequence keeps actions scheduled for the same
    // time in the order they were scheduled.
    m_scheduled.push_back(Scheduled{std::max(at, Now()), m_sequence++, std::move(action)});
}

// Input reaches a mascot window only from the outer loop: while a menu, the move loop, a dialog
// or a message box runs, that loop has the mouse, and a press meant for the mascot goes nowhere.
SimWindow* SimDesktop::MouseTarget(WindowId window, Point client) {
    // MascotWindow gives null for an unknown or non-mascot window, so input aimed at one is
    // dropped as well.
    SimWindow* mascot = InNestedLoop() ? nullptr : MascotWindow(window);
    if (mascot) {
        const Rect rect = mascot->ScreenRect();
        m_cursor = Point{ClampedSum(rect.left, client.x), ClampedSum(rect.top, client.y)};
    }
    return mascot;
}

SimDesktop::Press SimDesktop::LeftPress(WindowId window, Point client) {
    SimWindow* mascot = MouseTarget(window, client);
    if (!mascot)
        return Press::Dropped;
    // The first press on a window creates its entry, not yet valid, so it cannot be a double
    // click.
    LastPress& last = m_lastPress[window.Value()];
    // With a press at 1000 ms at (50,50), a press at 1400 ms at (51,52) is a double click: 400 is
    // within 500 and the offsets 1 and 2 are within 2. At 1501 ms it would be a plain press.
    const bool doubleClick = last.valid && Now() - last.time <= kDoubleClickMs &&
                             std::abs(int64_t{m_cursor.x} - last.screen.x) <= kDoubleClickSlop &&
                             std::abs(int64_t{m_cursor.y} - last.screen.y) <= kDoubleClickSlop;
    if (doubleClick) {
        // Cleared so that a third quick press starts a new click instead of a second double click.
        last.valid = false;
        m_log.Add({Now(), SimEvent::Kind::DoubleClick, window, client.x, client.y, {}});
        mascot->Handler().OnLButtonDblClk(client);
        return Press::DoubleClick;
    }
    last = LastPress{Now(), m_cursor, true};
    m_log.Add({Now(), SimEvent::Kind::LeftPress, window, client.x, client.y, {}});
    mascot->Handler().OnLButtonDown(client);
    return Press::Press;
}

void SimDesktop::MouseMove(WindowId window, Point client) {
    if (SimWindow* mascot = MouseTarget(window, client)) {
        m_log.Add({Now(), SimEvent::Kind::MouseMove, window, client.x, client.y, {}});
        mascot->Handler().OnMouseMove(client);
    }
}

void SimDesktop::LeftRelease(WindowId window, Point client) {
    if (SimWindow* mascot = MouseTarget(window, client)) {
        m_log.Add({Now(), SimEvent::Kind::LeftRelease, window, client.x, client.y, {}});
        mascot->Handler().OnLButtonUp(client);
    }
}

void SimDesktop::RightPress(WindowId window, Point client) {
    if (SimWindow* mascot = MouseTarget(window, client)) {
        m_log.Add({Now(), SimEvent::Kind::RightPress, window, client.x, client.y, {}});
        mascot->Handler().OnRButtonDown(client);
    }
}

void SimDesktop::PostMessageFromProcess(WindowId window, std::string_view name, uint32_t data) {
    if (name == kMascotCommandAtom) {
        PostCommandMessage(window, data);
    } else if (name == kWmDeleteWindowAtom) {
        PostClose(window);
    } else if (name == kMascotTrackAtom) {
        // The window is looked up again at delivery; if it was destroyed or is not a mascot by
        // then, nothing is logged or called.
        PostToWindow(window, [this, window] {
            if (SimWindow* mascot = MascotWindow(window)) {
                m_log.Add({Now(), SimEvent::Kind::MascotTrack, window, 0, 0, {}});
                mascot->Handler().OnMascotTrack();
            }
        });
    }
}

void SimDesktop::PostCommandMessage(WindowId window, uint32_t id) {
    // Logged when delivered, not when posted.
    PostToWindow(window, [this, window, id] {
        if (SimWindow* mascot = MascotWindow(window)) {
            m_log.Add({Now(), SimEvent::Kind::Command, window, id, 0, {}});
            mascot->Handler().OnCommand(id);
        }
    });
}

void SimDesktop::EndSession() {
    // The ids are collected first because a handler may destroy windows and change m_windows; each
    // is looked up again before its call.
    std::vector<WindowId> mascots;
    for (const WindowRecord& record : m_windows)
        if (record.mascot)
            mascots.push_back(record.id);
    bool agreed = true;
    for (WindowId id : mascots)
        if (SimWindow* mascot = MascotWindow(id))
            agreed = mascot->Handler().OnQueryEndSession() && agreed;
    m_log.Add({Now(), SimEvent::Kind::EndSession, WindowId(), agreed ? 1 : 0, 0, {}});
    for (WindowId id : mascots)
        if (SimWindow* mascot = MascotWindow(id))
            mascot->Handler().OnEndSession(agreed);
}

// --- Running --------------------------------------------------------------------------------

std::optional<uint64_t> SimDesktop::NextDue() const {
    // Posted messages are left out: DeliverOne takes them before looking at any due time.
    std::optional<uint64_t> due;
    for (const Scheduled& s : m_scheduled)
        if (!due || s.at < *due)
            due = s.at;
    for (const auto& [key, timer] : m_timers)
        if (!due || timer.due < *due)
            due = timer.due;
    return due;
}

void SimDesktop::DeliverPosted() {
    // Taken off the queue before it runs, since the message may post more messages or destroy
    // windows.
    auto [window, message] = std::move(m_posted.front());
    m_posted.pop_front();
    message();
}

// One step of the message loop: posted messages first, then input that is due, then the
// earliest timer, as a platform's queue orders them.
bool SimDesktop::DeliverOne(uint64_t until) {
    if (!m_posted.empty()) {
        DeliverPosted();
        return true;
    }
    const std::optional<uint64_t> due = NextDue();
    // Nothing due by `until`: the loop stops and RunLoop moves the clock.
    if (!due || *due > until)
        return false;
    // AdvanceTo never moves the clock back, so an overdue item runs at the current time.
    m_clock.AdvanceTo(*due);

    auto input =
        std::min_element(m_scheduled.begin(), m_scheduled.end(), [](const Scheduled& a, const Scheduled& b) {
            return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
        });
    // Input runs before a timer due at the same time. When no input is due, the due time came from
    // a timer, so m_timers is not empty here.
    if (input != m_scheduled.end() && input->at <= Now()) {
        // Moved out and erased before the call, as the action may schedule more input.
        std::function<void()> action = std::move(input->action);
        m_scheduled.erase(input);
        action();
        return true;
    }

    auto timer = std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
        return a.second.due != b.second.due ? a.second.due < b.second.due
                                            : a.second.sequence < b.second.sequence;
    });
    const WindowId window(timer->first.first);
    const uint32_t id = timer->first.second;
    // A window timer keeps expiring every period until it is killed.
    timer->second.due = Now() + timer->second.period;
    timer->second.sequence = m_sequence++;
    // A timer of a window that is not a mascot window re-arms but calls nothing.
    if (SimWindow* mascot = MascotWindow(window)) {
        m_log.Add({Now(), SimEvent::Kind::TimerFired, window, id, 0, {}});
        mascot->Handler().OnTimer(id);
    }
    return true;
}

void SimDesktop::RunLoop(uint64_t until, WindowId owner) {
    // A null `owner` means the loop is bound only to the main window.
    auto ended = [&] { return m_mainDestroyed || (owner && !Exists(owner)); };
    while (!ended() && DeliverOne(until)) {
    }
    // When the loop ended because a window was destroyed, the clock stays at the time that
    // happened.
    if (!ended())
        m_clock.AdvanceTo(until);
}

void SimDesktop::RunUntil(uint64_t until) {
    RunLoop(until, WindowId());
}

void SimDesktop::RunNested(uint64_t ms, WindowId owner) {
    // While m_nesting is raised, MouseTarget drops mouse input.
    ++m_nesting;
    RunLoop(Now() + ms, owner);
    --m_nesting;
}

int SimDesktop::Run() {
    if (!m_mainWindow || m_mainDestroyed)
        return 0;
    RunUntil(m_runLimit);
    if (!m_mainDestroyed) {
        // The close is posted only when the main window outlived the limit; the second run stops
        // as soon as it is destroyed, or after the grace time.
        PostClose(m_mainWindow);
        RunUntil(Now() + kCloseGraceMs);
    }
    return 0;
}

std::optional<SimDesktop::MoveLoopScript> SimDesktop::NextMoveScript() {
    if (m_moveScripts.empty())
        return std::nullopt;
    // Scripts are used once each, first in, first out.
    MoveLoopScript script = m_moveScripts.front();
    m_moveScripts.pop_front();
    return script;
}

std::optional<SimDesktop::MenuScript> SimDesktop::NextMenuScript() {
    if (m_menuScripts.empty())
        return std::nullopt;
    MenuScript script = m_menuScripts.front();
    m_menuScripts.pop_front();
    return script;
}

// --- Desktop --------------------------------------------------------------------------------

std::unique_ptr<Window> SimDesktop::CreateMascotWindow(const WindowParams& params, WindowHandler& handler) {
    WindowRecord record;
    record.id = NewId();
    record.rect = params.rect;
    record.title = params.title;
    record.cls = params.className;
    // The returned pointer owns the SimWindow; the record keeps only a plain pointer to it.
    auto window = std::make_unique<SimWindow>(*this, record.id, handler);
    record.mascot = window.get();
    m_windows.push_back(record);
    Raise(record.id);
    // A new main window clears the destroyed flag so Run and the loops work again.
    if (params.mainWindow) {
        m_mainWindow = record.id;
        m_mainDestroyed = false;
    }
    return window;
}

std::optional<Rect> SimDesktop::WindowRect(WindowId window) {
    if (const WindowRecord* record = Find(window))
        return record->rect;
    return std::nullopt;
}

Rect SimDesktop::WorkArea(const Rect& window) {
    return ScreenOf(window).workArea;
}

double SimDesktop::ScreenScale(const Rect& area) {
    return ScreenOf(area).scale;
}

const SimScreen& SimDesktop::ScreenOf(const Rect& window) const {
    // SetScreens never empties m_screens, so front() exists. Since only a strictly better screen
    // wins, a tie goes to the earlier screen, the primary first.
    const SimScreen* best = &m_screens.front();
    int64_t bestArea = OverlapArea(window, best->bounds);
    for (const SimScreen& screen : m_screens) {
        const int64_t area = OverlapArea(window, screen.bounds);
        if (area > bestArea || (bestArea == 0 && area == 0 &&
                                Distance(window, screen.bounds) < Distance(window, best->bounds))) {
            best = &screen;
            bestArea = area;
        }
    }
    return *best;
}

WindowId SimDesktop::TopWindow() {
    return m_windows.empty() ? WindowId() : m_windows.front().id;
}

std::string SimDesktop::WindowTitle(WindowId window) {
    const WindowRecord* record = Find(window);
    return record ? record->title : std::string();
}

std::string SimDesktop::WindowClass(WindowId window) {
    const WindowRecord* record = Find(window);
    // At most the first 259 characters of the class are returned.
    return record ? record->cls.substr(0, 259) : std::string();
}

bool SimDesktop::IsWindowVisible(WindowId window) {
    const WindowRecord* record = Find(window);
    return record && record->visible;
}

WindowId SimDesktop::NextWindowBelow(WindowId window) {
    // The bottom window and unknown windows give an empty id.
    for (size_t i = 0; i + 1 < m_windows.size(); ++i)
        if (m_windows[i].id == window)
            return m_windows[i + 1].id;
    return WindowId();
}

void SimDesktop::BringToTop(WindowId window) {
    // An unknown window is ignored and nothing is logged.
    if (!Find(window))
        return;
    m_log.Add({Now(), SimEvent::Kind::BringToTop, window, 0, 0, {}});
    RequestRaise(window);
}

void SimDesktop::RequestRaise(WindowId window) {
    if (m_restackDelay == 0)
        Raise(window);
    else
        ScheduleAt(Now() + m_restackDelay, [this, window] { Raise(window); });
}

void SimDesktop::PostClose(WindowId window) {
    m_log.Add({Now(), SimEvent::Kind::PostClose, window, 0, 0, {}});
    // Logged once when posted and again as Close when delivered; by then the window may be gone. A
    // mascot's handler decides what closing does, while any other window is removed.
    PostToWindow(window, [this, window] {
        if (!Find(window))
            return;
        m_log.Add({Now(), SimEvent::Kind::Close, window, 0, 0, {}});
        if (SimWindow* mascot = MascotWindow(window))
            mascot->Handler().OnClose();
        else
            RemoveWindow(window);  // another program's window closes
    });
}

// --- Used by SimWindow and SimUi ------------------------------------------------------------

void SimDesktop::SetTimer(WindowId window, uint32_t id, uint32_t ms) {
    // The period is taken as asked, as a real event loop takes it. A period of 0 would never
    // let virtual time pass, so it counts as 1 ms here; the program never asks for it.
    const uint32_t period = std::max<uint32_t>(ms, 1);
    // Arming an id already in use replaces its timer, and the first expiry counts from now.
    m_timers[{window.Value(), id}] = Timer{Now() + period, period, m_sequence++};
    // The log keeps the period as asked, 0 included.
    m_log.Add({Now(), SimEvent::Kind::SetTimer, window, id, ms, {}});
}

void SimDesktop::KillTimer(WindowId window, uint32_t id) {
    m_timers.erase({window.Value(), id});
    m_log.Add({Now(), SimEvent::Kind::KillTimer, window, id, 0, {}});
}

void SimDesktop::PlaceTopMost(WindowId window, std::optional<Point> pos, bool show) {
    WindowRecord* record = Find(window);
    if (!record)
        return;
    if (pos) {
        // The size is kept and the window moved to `pos`; the far edges are clamped at the ends of
        // the range.
        const int64_t width = int64_t{record->rect.right} - record->rect.left;
        const int64_t height = int64_t{record->rect.bottom} - record->rect.top;
        record->rect = Rect{pos->x, pos->y, ClampedSum(pos->x, width), ClampedSum(pos->y, height)};
    }
    if (show)
        record->visible = true;
    // Marked topmost before the raise, so even a delayed Raise puts it in the topmost band.
    record->topmost = true;
    RequestRaise(window);
}

void SimDesktop::PostToWindow(WindowId window, std::function<void()> message) {
    m_posted.emplace_back(window, std::move(message));
}

void SimDesktop::DestroyWindow(WindowId window) {
    // Its timers, pending messages and press history all go, so nothing is delivered to it later.
    std::erase_if(m_timers, [&](const auto& entry) { return entry.first.first == window.Value(); });
    std::erase_if(m_posted, [&](const auto& entry) { return entry.first == window; });
    m_lastPress.erase(window.Value());
    if (SimWindow* mascot = MascotWindow(window))
        mascot->MarkDestroyed();
    m_log.Add({Now(), SimEvent::Kind::Destroy, window, 0, 0, {}});
    RemoveWindow(window);
    // Marks the main window gone, which ends Run and every running loop.
    if (window == m_mainWindow)
        m_mainDestroyed = true;
}

SimWindow* SimDesktop::MascotWindow(WindowId window) {
    WindowRecord* record = Find(window);
    return record ? record->mascot : nullptr;
}

WindowId SimDesktop::OpenDialogWindow(const std::string& title) {
    const WindowId id = AddWindow(Rect{400, 300, 700, 520}, title, "#32770", true);
    // Marked topmost after AddWindow and raised again, as the taskbar is.
    Find(id)->topmost = true;
    Raise(id);
    return id;
}

void SimDesktop::CloseDialogWindow(WindowId window) {
    // Only the record is removed; it never has mascot timers or messages to clear.
    RemoveWindow(window);
}

}  // namespace mascot
