#include "backends/x11/X11Desktop.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <charconv>

#include "backends/x11/QtEventLoop.h"
#include "backends/x11/QtMascotWindow.h"
#include "backends/x11/ReportedDesktop.h"
#include "backends/x11/WindowSource.h"
#include "backends/linux/xcb/XcbClient.h"
#include "backends/posix/Sjis.h"

namespace mascot {
namespace {

// Longer titles are cut: nothing the mascot compares is anywhere near this long, and a hostile
// window cannot make it read megabytes.
constexpr uint32_t kTitleBytes = 4096;
// The class names a caller sees, at most.
constexpr size_t kClassBytes = 259;
// Frame extents beyond this are nonsense from a broken client or window manager.
constexpr uint32_t kMaxExtent = 1024;
constexpr uint32_t kMaxClients = 4096;

// Latin-1 (the STRING type of ICCCM) to UTF-8.
std::string Latin1ToUtf8(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

Rect ToRect(const XcbRect& r) {
    return Rect{r.left, r.top, r.right, r.bottom};
}

int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

int64_t DistanceSquared(const Rect& a, const Rect& b) {
    const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

}  // namespace

X11Desktop::X11Desktop(XcbClient& xcb, QtEventLoop& loop, WindowSource* source)
    : m_xcb(xcb), m_loop(loop), m_source(source) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [this] { m_walkOrder.clear(); });
}

xcb_window_t X11Desktop::Xid(WindowId window) {
    return static_cast<xcb_window_t>(window.Value());
}

std::unique_ptr<Window> X11Desktop::CreateMascotWindow(const WindowParams& params, WindowHandler& handler) {
    // The window is override-redirect: no window manager moves it, GNOME Shell's (which keeps
    // the top of every ordinary window below its top bar) included.
    auto window = std::make_unique<QtMascotWindow>(params, handler, m_xcb, m_loop);
    return window;
}

bool X11Desktop::IsOwnWindow(xcb_window_t window) const {
    for (QWindow* own : QGuiApplication::allWindows()) {
        if (own->handle() && static_cast<xcb_window_t>(own->winId()) == window)
            return true;
    }
    return false;
}

const ReportedDesktop* X11Desktop::Reported() const {
    return m_source ? m_source->Current() : nullptr;
}

const SnapshotWindow* X11Desktop::FindReported(WindowId window) const {
    const ReportedDesktop* reported = Reported();
    return reported ? reported->Find(window) : nullptr;
}

WindowId X11Desktop::Self() const {
    QtMascotWindow* main = m_loop.MainWindow();
    return main ? main->Id() : WindowId();
}

WindowId X11Desktop::ForegroundWindow() {
    if (const ReportedDesktop* reported = Reported())
        return reported->Foreground(getpid(), Self());
    const xcb_window_t root = m_xcb.Root();
    xcb_window_t active = XCB_WINDOW_NONE;
    if (auto words = m_xcb.GetWords(root, m_xcb.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1)) {
        if (words->empty() || (*words)[0] == XCB_WINDOW_NONE)
            return WindowId();
        active = (*words)[0];
    } else {
        // No EWMH window manager: the focus, walked up to the top-level window that holds it.
        const auto focus = m_xcb.Ask(xcb_get_input_focus_reply, xcb_get_input_focus(m_xcb.Connection()));
        const xcb_window_t focused = focus ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
        if (focused == XCB_WINDOW_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT || focused == root)
            return WindowId();
        const auto top = m_xcb.RootChildOf(focused);
        if (!top)
            return WindowId();
        active = m_xcb.ClientOf(*top);
    }
    // A menu, dialog or message box of ours, or the mascot itself: the mascot stays put.
    if (IsOwnWindow(active))
        return Self();
    return WindowId(active);
}

std::vector<std::pair<WindowId, Rect>> X11Desktop::Docks() {
    std::vector<std::pair<WindowId, Rect>> docks;
    const auto clients =
        m_xcb.GetWords(m_xcb.Root(), m_xcb.Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, kMaxClients);
    if (!clients)
        return docks;
    const xcb_atom_t typeAtom = m_xcb.Atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = m_xcb.Atom("_NET_WM_WINDOW_TYPE_DOCK");
    for (uint32_t client : *clients) {
        // The program's own windows (the mascot among them) are never a panel. Their properties
        // are never cached, so reading their type would cost every pass a round trip.
        if (IsOwnWindow(client))
            continue;
        const auto types = m_xcb.GetWords(client, typeAtom, XCB_ATOM_ATOM, 16);
        if (!types || std::find(types->begin(), types->end(), dock) == types->end())
            continue;
        if (const auto rect = WindowRect(WindowId(client)))
            docks.emplace_back(WindowId(client), *rect);
    }
    return docks;
}

std::optional<size_t> ChooseTaskbar(const std::vector<Rect>& panels, const std::vector<Rect>& screens,
                                    const Rect& mascot) {
    // The monitor the mascot is on: the one that holds the largest part of its window.
    const auto home = std::max_element(screens.begin(), screens.end(), [&](const Rect& a, const Rect& b) {
        return OverlapArea(mascot, a) < OverlapArea(mascot, b);
    });
    const bool homeKnown = home != screens.end() && OverlapArea(mascot, *home) > 0;
    const auto rank = [&](const Rect& rect) {
        return std::make_pair(homeKnown && OverlapArea(rect, *home) > 0, int64_t{rect.Width()} * rect.Height());
    };
    std::optional<size_t> best;
    std::pair<bool, int64_t> bestRank{false, 0};
    for (size_t i = 0; i < panels.size(); ++i) {
        const Rect& rect = panels[i];
        const bool atEdge = std::any_of(screens.begin(), screens.end(), [&](const Rect& s) {
            return OverlapArea(rect, s) > 0 && (rect.left <= s.left || rect.top <= s.top || rect.right >= s.right ||
                                                rect.bottom >= s.bottom);
        });
        if (atEdge && rank(rect) > bestRank) {
            best = i;
            bestRank = rank(rect);
        }
    }
    return best;
}

WindowId X11Desktop::Taskbar() {
    if (const ReportedDesktop* reported = Reported())
        return reported->Taskbar();
    const auto docks = Docks();
    std::vector<Rect> panels;
    for (const auto& [id, rect] : docks)
        panels.push_back(rect);
    // Where the mascot is, or was last while it is hidden.
    const QtMascotWindow* main = m_loop.MainWindow();
    const auto chosen = ChooseTaskbar(panels, Screens(), main ? main->ScreenRect() : Rect{});
    return chosen ? docks[*chosen].first : WindowId();
}

std::optional<Rect> X11Desktop::WindowRect(WindowId window) {
    if (ReportedDesktop::IsReported(window)) {
        const SnapshotWindow* found = FindReported(window);
        return found ? std::optional<Rect>(found->frame) : std::nullopt;
    }
    const xcb_window_t xid = Xid(window);
    const auto client = m_xcb.ClientRect(xid);
    if (!client || xid == XCB_WINDOW_NONE)
        return std::nullopt;
    Rect rect = ToRect(*client);
    // Extents are left, right, top, bottom.
    const auto add = [&](const char* atom, int sign) {
        const auto e = m_xcb.GetWords(xid, m_xcb.Atom(atom), XCB_ATOM_CARDINAL, 4);
        if (!e || e->size() != 4 ||
            std::any_of(e->begin(), e->end(), [](uint32_t v) { return v > kMaxExtent; }))
            return;
        rect.left -= sign * static_cast<int32_t>((*e)[0]);
        rect.right += sign * static_cast<int32_t>((*e)[1]);
        rect.top -= sign * static_cast<int32_t>((*e)[2]);
        rect.bottom += sign * static_cast<int32_t>((*e)[3]);
    };
    add("_NET_FRAME_EXTENTS", 1);
    add("_GTK_FRAME_EXTENTS", -1);
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return ToRect(*client);
    return rect;
}

std::string X11Desktop::WindowTitle(WindowId window) {
    if (ReportedDesktop::IsReported(window)) {
        const SnapshotWindow* found = FindReported(window);
        return found ? SjisTitle(found->title) : std::string();
    }
    const xcb_window_t xid = Xid(window);
    std::string utf8;
    if (auto name = m_xcb.GetText(xid, m_xcb.Atom("_NET_WM_NAME"), kTitleBytes)) {
        utf8.assign(name->bytes.begin(), name->bytes.end());
    } else if (auto legacy = m_xcb.GetText(xid, XCB_ATOM_WM_NAME, kTitleBytes)) {
        utf8 = legacy->type == XCB_ATOM_STRING ? Latin1ToUtf8(legacy->bytes)
                                               : std::string(legacy->bytes.begin(), legacy->bytes.end());
    } else {
        return std::string();
    }
    return SjisTitle(std::move(utf8));
}

const std::string& X11Desktop::SjisTitle(std::string utf8) {
    // Titles are compared as the mascot's own Shift-JIS bytes. A title that has no Shift-JIS
    // form (or is not valid text) stays as it is: it cannot equal any title the mascot knows.
    // The tracking pass asks for the same title ten times a second, and a conversion opens a
    // converter each time: the last one is kept.
    if (utf8 != m_lastTitleUtf8) {
        m_lastTitle = TryUtf8ToSjis(utf8).value_or(utf8);
        m_lastTitleUtf8 = std::move(utf8);
    }
    return m_lastTitle;
}

std::string X11Desktop::WindowClass(WindowId window) {
    if (ReportedDesktop::IsReported(window)) {
        const SnapshotWindow* found = FindReported(window);
        return found ? found->appClass.substr(0, kClassBytes) : std::string();
    }
    const auto names = m_xcb.WmClass(Xid(window));
    if (!names)
        return std::string();
    return names->second.substr(0, kClassBytes);
}

bool X11Desktop::IsWindowVisible(WindowId window) {
    if (ReportedDesktop::IsReported(window)) {
        const SnapshotWindow* found = FindReported(window);
        return found && found->visible;
    }
    const xcb_window_t xid = Xid(window);
    if (m_xcb.MapState(xid).value_or(XCB_MAP_STATE_UNMAPPED) != XCB_MAP_STATE_VIEWABLE)
        return false;
    const auto states = m_xcb.GetWords(xid, m_xcb.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32);
    const xcb_atom_t hidden = m_xcb.Atom("_NET_WM_STATE_HIDDEN");
    return !states || std::find(states->begin(), states->end(), hidden) == states->end();
}

std::vector<uint64_t> X11Desktop::WalkOrder() {
    const std::vector<xcb_window_t> x11 = m_xcb.TopLevelsTopDown();
    std::vector<uint64_t> order(x11.begin(), x11.end());
    if (const ReportedDesktop* reported = Reported())
        for (WindowId window : reported->Order())
            order.push_back(window.Value());
    return order;
}

WindowId X11Desktop::NextWindowBelow(WindowId window) {
    const bool inWalk = std::find(m_walkOrder.begin(), m_walkOrder.end(), window.Value()) != m_walkOrder.end();
    const std::vector<uint64_t> order = inWalk ? m_walkOrder : WalkOrder();
    const auto it = std::find(order.begin(), order.end(), window.Value());
    if (it == order.end() || std::next(it) == order.end())
        return WindowId();
    return WindowId(*std::next(it));
}

WindowId X11Desktop::TopWindow() {
    m_walkOrder = WalkOrder();
    return m_walkOrder.empty() ? WindowId() : WindowId(m_walkOrder.front());
}

std::vector<Rect> X11Desktop::Screens() const {
    std::vector<Rect> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        screens.push_back(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return screens;
}

Rect MonitorWorkArea(const Rect& monitor, const std::vector<Rect>& panels) {
    Rect work = monitor;
    for (const Rect& panel : panels) {
        const Rect on{std::max(panel.left, monitor.left), std::max(panel.top, monitor.top),
                      std::min(panel.right, monitor.right), std::min(panel.bottom, monitor.bottom)};
        if (on.left >= on.right || on.top >= on.bottom)
            continue;
        // A panel lies along the edge it touches: across the monitor's width it takes rows from
        // the top or the bottom, along its height columns from a side. One that touches no edge
        // floats and reserves nothing.
        if (on.Width() >= on.Height()) {
            if (on.top == monitor.top)
                work.top = std::max(work.top, on.bottom);
            else if (on.bottom == monitor.bottom)
                work.bottom = std::min(work.bottom, on.top);
        } else {
            if (on.left == monitor.left)
                work.left = std::max(work.left, on.right);
            else if (on.right == monitor.right)
                work.right = std::min(work.right, on.left);
        }
    }
    return work.left < work.right && work.top < work.bottom ? work : monitor;
}

Rect X11Desktop::WorkArea(const Rect& window) {
    if (const ReportedDesktop* reported = Reported())
        if (const auto area = reported->WorkArea(window))
            return *area;
    const std::vector<Rect> screens = Screens();
    if (screens.empty())
        return Rect{};
    // The screen with the largest part of the window, else the nearest one.
    const Rect screen = *std::min_element(screens.begin(), screens.end(), [&](const Rect& a, const Rect& b) {
        const int64_t oa = OverlapArea(window, a);
        const int64_t ob = OverlapArea(window, b);
        if (oa != ob)
            return oa > ob;
        return DistanceSquared(window, a) < DistanceSquared(window, b);
    });
    if (screens.size() > 1) {
        // The window manager's work area is one rectangle for all monitors together: the panel of
        // one monitor cuts it for all of them. Each monitor's own comes from the panels on it.
        std::vector<Rect> panels;
        for (const auto& [id, rect] : Docks())
            panels.push_back(rect);
        return MonitorWorkArea(screen, panels);
    }
    const xcb_window_t root = m_xcb.Root();
    const auto desktop = m_xcb.GetWords(root, m_xcb.Atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    const auto areas = m_xcb.GetWords(root, m_xcb.Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4 * 64);
    const size_t index = desktop && desktop->size() == 1 ? (*desktop)[0] : 0;
    if (!areas || areas->size() < 4 * (index + 1))
        return screen;
    const uint32_t* a = areas->data() + 4 * index;
    const Rect work{static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), static_cast<int32_t>(a[0] + a[2]),
                    static_cast<int32_t>(a[1] + a[3])};
    const Rect part{std::max(work.left, screen.left), std::max(work.top, screen.top),
                    std::min(work.right, screen.right), std::min(work.bottom, screen.bottom)};
    return part.right > part.left && part.bottom > part.top ? part : screen;
}

double ScreenScaleFromResources(std::string_view resources) {
    constexpr std::string_view kKey = "Xft.dpi:";
    double scale = 1;
    // One "name:<white space>value" per line; the last one of a name counts, as it does for Xlib.
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        double dpi = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), dpi);
        if (error == std::errc() && dpi >= 24 && dpi <= 2400)
            scale = dpi / 96;
    }
    return scale;
}

double X11Desktop::ScreenScale(const Rect&) {
    const auto text = m_xcb.GetText(m_xcb.Root(), m_xcb.Atom("RESOURCE_MANAGER"), 1 << 16);
    if (!text)
        return 1;
    return ScreenScaleFromResources(
        std::string_view(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size()));
}

void X11Desktop::BringToTop(WindowId window) {
    if (ReportedDesktop::IsReported(window))
        return;
    // Source 2: a request on the user's behalf, which window managers honour without question.
    // It goes to the root, which does not vanish; a window that did is the window manager's to
    // ignore. Nothing to wait for.
    m_xcb.IgnoreError(m_xcb.SendClientMessage(
        m_xcb.Root(), Xid(window), m_xcb.Atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0},
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY));
}

void X11Desktop::PostClose(WindowId window) {
    if (ReportedDesktop::IsReported(window))
        return;
    // A window that has gone meanwhile needs no closing: its error is dropped, never waited for.
    m_xcb.IgnoreError(m_xcb.SendClientMessage(Xid(window), Xid(window), m_xcb.Atom("WM_PROTOCOLS"),
                                              {m_xcb.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0},
                                              0));
}

Point X11Desktop::CursorPos() {
    const auto pointer = m_xcb.Pointer();
    return pointer ? Point{(*pointer)[0], (*pointer)[1]} : Point{};
}

}  // namespace mascot
