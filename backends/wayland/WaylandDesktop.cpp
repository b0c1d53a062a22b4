/*
 * Answers the mascot's questions about the desktop on Wayland by combining three sources. These
 * are the mascot's own windows from the event loop, mascots of other processes found through the
 * registry, and the compositor's windows, outputs and panels from the WindowList's snapshot. All
 * three share one WindowId space, told apart by two high bits: the mascot bit carries a pid and a
 * per-process index, the panel bit carries an output index, and compositor ids sit below both.
 * Each query reads the snapshot through Current, and an aboutToBlock hook calls NextPass so the
 * next burst may read again. Change events arrive on the list's descriptor and are handled by
 * ReadChanges.
 */
#include "backends/wayland/WaylandDesktop.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <algorithm>

#include "backends/wayland/WaylandConnection.h"
#include "backends/wayland/WaylandEventLoop.h"
#include "backends/wayland/WaylandMascotWindow.h"
#include "backends/wayland/WindowList.h"
#include "backends/ipc/RegistryClient.h"
#include "backends/posix/Sjis.h"

namespace mascot {
namespace {

// Window ids: the compositor's own for its windows (sway's are small numbers), and two ranges of
// our own above them, for the mascots (by process and window) and for the panels (by output).
constexpr uint64_t kMascotBit = uint64_t{1} << 62;
// Panel ids are this bit plus the output's index in the snapshot's output list.
constexpr uint64_t kPanelBit = uint64_t{1} << 61;
// Longest class name WindowClass returns; longer compositor classes are cut to this many bytes.
constexpr size_t kClassBytes = 259;

// Area shared by two rectangles, 0 when they do not overlap; used to find a window's output and an
// output's panel.
int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared gap between two rectangles, 0 on an axis where they overlap; it breaks ties in WorkArea.
int64_t DistanceSquared(const Rect& a, const Rect& b) {
    const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

}  // namespace

WaylandDesktop::WaylandDesktop(WaylandConnection& connection, WaylandEventLoop& loop, WindowList& windows)
    : m_connection(connection), m_loop(loop), m_windows(windows) {
    WatchChanges();
    // Every window of this process is made to float, so PlaceOwnWindow can move its menus and
    // dialogs to absolute positions.
    m_windows.FloatWindowsOf(::getpid());
    // The queries of one burst are answered from one snapshot; the next burst may read again.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // m_framesAsked records whether a compositor window's frame was asked for during this
            // pass; it is handed to the list and reset every time the loop is about to wait.
            m_windows.NextPass(m_framesAsked);
            m_framesAsked = false;
        });
}

WaylandDesktop::~WaylandDesktop() = default;

// Follows the list's change descriptor, which can change or vanish when its event connection is
// remade. A notifier on the same descriptor is kept; otherwise it is replaced, or just dropped
// when the descriptor is negative.
void WaylandDesktop::WatchChanges() {
    const int fd = m_windows.ChangeFd();
    if (m_changes && m_changes->socket() == fd)
        return;
    m_changes.reset();
    if (fd < 0)
        return;
    m_changes = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_changes.get(), &QSocketNotifier::activated, this, [this] { ReadChanges(); });
}

void WaylandDesktop::ReadChanges() {
    // A false result means the compositor is leaving, and the loop is told so.
    const bool staying = m_windows.ReadChanges();
    // Deferred: the notifier may not be deleted inside its own signal.
    QMetaObject::invokeMethod(this, [this] { WatchChanges(); }, Qt::QueuedConnection);
    if (!staying) {
        m_loop.CompositorGone();
        return;
    }
    // The rest of a flood, after the events that wait meanwhile.
    if (m_windows.ChangesPending())
        QMetaObject::invokeMethod(this, [this] { ReadChanges(); }, Qt::QueuedConnection);
}

std::unique_ptr<Window> WaylandDesktop::CreateMascotWindow(const WindowParams& params, WindowHandler& handler) {
    // The id packs the low 32 bits of the pid above an 8-bit creation index, under kMascotBit.
    // Example: pid 4321 and index 2 give kMascotBit | 4321<<8 | 2. After 256 windows the index
    // wraps back to 0.
    const uint64_t pid = static_cast<uint64_t>(::getpid()) & 0xFFFFFFFFu;
    const uint32_t index = m_created++ & 0xFF;
    const WindowId id(kMascotBit | (pid << 8) | index);
    auto window = std::make_unique<WaylandMascotWindow>(params, id, handler, m_connection, m_loop);
    // Other processes (mascotctl, another mascot's close-all) reach it through its socket. Without
    // one it still runs; only they cannot find it.
    m_registry.Publish(*window, index);
    WaylandMascotWindow* raw = window.get();
    // The raw pointer is captured because the unique_ptr itself goes to the caller; destruction
    // withdraws the registry entry.
    window->SetOnDestroyed([this, raw] { m_registry.Withdraw(*raw); });
    // Lets the window move a window of this process, found by its title, to a position.
    window->SetOwnWindowPlacer([this](const std::string& title, Point pos) { return PlaceOwnWindow(title, pos); });
    return window;
}

const DesktopSnapshot* WaylandDesktop::Snapshot() {
    return m_windows.Current();
}

const SnapshotWindow* WaylandDesktop::Find(WindowId window) {
    // An empty id, or a mascot or panel id, can never be a compositor window, so it is rejected
    // before the snapshot is read.
    if (!window || (window.Value() & (kMascotBit | kPanelBit)) != 0)
        return nullptr;
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot)
        return nullptr;
    for (const SnapshotWindow& w : snapshot->windows)
        if (w.id == window.Value())
            return &w;
    return nullptr;
}

WaylandMascotWindow* WaylandDesktop::OwnWindow(WindowId window) const {
    for (WaylandMascotWindow* own : m_loop.Windows())
        if (own->Id() == window)
            return own;
    return nullptr;
}

std::string WaylandDesktop::OtherMascot(WindowId window) const {
    // Returns the registry socket path of a mascot in another process; the result is empty for
    // non-mascot ids and for this process's own windows.
    if ((window.Value() & kMascotBit) == 0 || OwnWindow(window))
        return {};
    for (const RegistryEntry& entry : RegistryEntries()) {
        // Builds each entry's id exactly as CreateMascotWindow does, so the two sides agree.
        const uint64_t id = kMascotBit | ((static_cast<uint64_t>(entry.pid) & 0xFFFFFFFFu) << 8) | (entry.index & 0xFF);
        if (id == window.Value())
            return entry.path;
    }
    return {};
}

WindowId WaylandDesktop::ForegroundWindow() {
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot || !snapshot->focused)
        return WindowId();
    const SnapshotWindow& focused = snapshot->windows[*snapshot->focused];
    if (focused.pid == ::getpid()) {
        // A menu or dialog of ours: the mascot stays where it is.
        WaylandMascotWindow* main = m_loop.MainWindow();
        return main ? main->Id() : WindowId();
    }
    return WindowId(focused.id);
}

// Panel rectangle for output `index`: the reported panel that overlaps that output most, else the
// strip the usable area leaves free. The strips are checked bottom, top, left, right, and only the
// first one found is returned. Example: output {0,0,1920,1080} with usable area {0,0,1920,1050}
// gives {0,1050,1920,1080}. The result is nullopt when neither exists or the index is out of
// range.
std::optional<Rect> WaylandDesktop::PanelRect(size_t index) {
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot || index >= snapshot->outputs.size())
        return std::nullopt;
    const SnapshotOutput& output = snapshot->outputs[index];
    // Where the compositor says where its panels are, the largest one on this output.
    std::optional<Rect> panel;
    // Starting at 0 means a panel that only touches the output is never chosen.
    int64_t panelArea = 0;
    for (const Rect& candidate : snapshot->panels) {
        const int64_t area = OverlapArea(candidate, output.rect);
        if (area > panelArea) {
            panelArea = area;
            panel = candidate;
        }
    }
    if (panel)
        return panel;
    const Rect& r = output.rect;
    const Rect& u = output.usable;
    if (u.bottom < r.bottom)
        return Rect{r.left, u.bottom, r.right, r.bottom};
    if (u.top > r.top)
        return Rect{r.left, r.top, r.right, u.top};
    if (u.left > r.left)
        return Rect{r.left, r.top, u.left, r.bottom};
    if (u.right < r.right)
        return Rect{u.right, r.top, r.right, r.bottom};
    return std::nullopt;
}

WindowId WaylandDesktop::Taskbar() {
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot || snapshot->outputs.empty())
        return WindowId();
    // The panel of the output the user works on: the focused window's, else the first.
    size_t output = 0;
    // The focused window's output is the one holding most of its frame; a frame that lies on no
    // output leaves output 0.
    if (snapshot->focused) {
        const Rect& frame = snapshot->windows[*snapshot->focused].frame;
        int64_t best = 0;
        for (size_t i = 0; i < snapshot->outputs.size(); ++i) {
            const int64_t area = OverlapArea(frame, snapshot->outputs[i].rect);
            if (area > best) {
                best = area;
                output = i;
            }
        }
    }
    // Only an output that has a panel gets a taskbar id.
    return PanelRect(output) ? WindowId(kPanelBit | output) : WindowId();
}

// Own windows answer from their own state and panels from PanelRect. Only a compositor window's
// frame sets m_framesAsked, which NextPass hands to the window list when the pass ends.
std::optional<Rect> WaylandDesktop::WindowRect(WindowId window) {
    if (WaylandMascotWindow* own = OwnWindow(window))
        return own->ScreenRect();
    if ((window.Value() & kPanelBit) != 0)
        return PanelRect(window.Value() & ~kPanelBit);
    const SnapshotWindow* w = Find(window);
    if (!w)
        return std::nullopt;
    m_framesAsked = true;
    return w->frame;
}

Rect WaylandDesktop::WorkArea(const Rect& window) {
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot || snapshot->outputs.empty())
        return Rect{};
    const auto& outputs = snapshot->outputs;
    // The comparator calls "more overlap" smaller, so min_element yields the output with the
    // largest overlap, with ties going to the nearer one. Its usable area is returned; an empty
    // Rect comes back when there are no outputs.
    const auto best = std::min_element(outputs.begin(), outputs.end(), [&](const auto& a, const auto& b) {
        const int64_t oa = OverlapArea(window, a.rect);
        const int64_t ob = OverlapArea(window, b.rect);
        if (oa != ob)
            return oa > ob;
        return DistanceSquared(window, a.rect) < DistanceSquared(window, b.rect);
    });
    return best->usable;
}

std::string WaylandDesktop::WindowTitle(WindowId window) {
    if (WaylandMascotWindow* own = OwnWindow(window))
        return own->Title();
    // Every mascot has the same title and class: another one's are this one's.
    if (WaylandMascotWindow* main = m_loop.MainWindow(); main && !OtherMascot(window).empty())
        return main->Title();
    const SnapshotWindow* w = Find(window);
    if (!w)
        return std::string();
    // Titles are compared as the mascot's own Shift-JIS bytes; one that has no Shift-JIS form
    // stays as it is and equals no title the mascot knows. The last conversion is kept: a pass
    // asks for the same title ten times a second.
    if (w->title != m_lastTitleUtf8) {
        m_lastTitle = TryUtf8ToSjis(w->title).value_or(w->title);
        m_lastTitleUtf8 = w->title;
    }
    return m_lastTitle;
}

std::string WaylandDesktop::WindowClass(WindowId window) {
    if (WaylandMascotWindow* own = OwnWindow(window))
        return own->ClassName();
    if (WaylandMascotWindow* main = m_loop.MainWindow(); main && !OtherMascot(window).empty())
        return main->ClassName();
    const SnapshotWindow* w = Find(window);
    // substr cuts the class at kClassBytes; a shorter class comes back whole.
    return w ? w->appClass.substr(0, kClassBytes) : std::string();
}

bool WaylandDesktop::IsWindowVisible(WindowId window) {
    if (WaylandMascotWindow* own = OwnWindow(window))
        return own->IsVisible();
    // A panel counts as visible as long as its output still has a panel rectangle.
    if ((window.Value() & kPanelBit) != 0)
        return PanelRect(window.Value() & ~kPanelBit).has_value();
    const SnapshotWindow* w = Find(window);
    return w && w->visible;
}

// The order is this process's live windows, then other mascots from the registry not already
// listed, then the compositor's windows in snapshot order, then each output's panel. Mascots
// therefore always come above compositor windows.
std::vector<WindowId> WaylandDesktop::ZOrder() {
    std::vector<WindowId> order;
    for (WaylandMascotWindow* own : m_loop.Windows())
        if (!own->IsDestroyed())
            order.push_back(own->Id());
    for (const RegistryEntry& entry : RegistryEntries()) {
        const WindowId id(kMascotBit | ((static_cast<uint64_t>(entry.pid) & 0xFFFFFFFFu) << 8) | (entry.index & 0xFF));
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    }
    if (const DesktopSnapshot* snapshot = Snapshot()) {
        for (const SnapshotWindow& w : snapshot->windows)
            order.push_back(WindowId(w.id));
        for (size_t i = 0; i < snapshot->outputs.size(); ++i)
            if (PanelRect(i))
                order.push_back(WindowId(kPanelBit | i));
    }
    return order;
}

WindowId WaylandDesktop::TopWindow() {
    const std::vector<WindowId> order = ZOrder();
    // When this process has a live window, the first of them is the top one.
    return order.empty() ? WindowId() : order.front();
}

WindowId WaylandDesktop::NextWindowBelow(WindowId window) {
    const std::vector<WindowId> order = ZOrder();
    const auto it = std::find(order.begin(), order.end(), window);
    // An empty id comes back when window is not in the order or is the last one.
    if (it == order.end() || std::next(it) == order.end())
        return WindowId();
    return *std::next(it);
}

void WaylandDesktop::BringToTop(WindowId window) {
    // Only compositor windows are focused; own, other-mascot and panel ids fail Find and are
    // ignored.
    if (Find(window))
        m_windows.Focus(window.Value());
}

// Own windows close directly, other mascots through their registry socket with a 500 ms wait, and
// compositor windows through the window list. Panels and unknown ids are left alone.
void WaylandDesktop::PostClose(WindowId window) {
    if (WaylandMascotWindow* own = OwnWindow(window)) {
        own->PostClose();
        return;
    }
    if (const std::string socket = OtherMascot(window); !socket.empty()) {
        RegistrySend(socket, "close", std::chrono::milliseconds(500), 0);
        return;
    }
    if (Find(window))
        m_windows.Close(window.Value());
}

bool WaylandDesktop::PlaceOwnWindow(const std::string& titleUtf8, Point pos) {
    // NextPass(true) makes the list read afresh, so a menu or dialog that just opened is in the
    // snapshot. The first window of this process whose UTF-8 title matches exactly is moved; the
    // result is false when none matches or the list cannot be read.
    m_windows.NextPass(true);
    const DesktopSnapshot* snapshot = Snapshot();
    if (!snapshot)
        return false;
    for (const SnapshotWindow& w : snapshot->windows) {
        if (w.pid == ::getpid() && w.title == titleUtf8) {
            m_windows.MoveWindow(w.id, pos.x, pos.y);
            return true;
        }
    }
    return false;
}

Point WaylandDesktop::CursorPos() {
    WaylandMascotWindow* main = m_loop.MainWindow();
    // The pointer position the main window saw last; a default Point when there is no main window.
    return main ? main->LastPointer() : Point{};
}

}  // namespace mascot
