// x11-costs: the X11 backend's round trips and error handling on a real desktop, for the desktop
// test xerrors.sh. It runs the real parts (the xcb client on Qt's connection, the event loop's
// filter, the desktop, the mascot window, the tracker) on the foreground window the test made
// active, and prints what they cost in round trips this client waits for:
//
//   show: the hidden mascot placed and shown (PlaceTopMost with show)
//   pass: a tracking pass that changes nothing, the event loop turning 100 ms between passes
//
// Then it makes errors of every kind the policy names: reads, a close and an activation request
// about a window of another client that has just been destroyed, and a request about our own
// window that the server refuses. The first kind must say nothing anywhere; the second must
// reach our own report once and Qt's warnings never.
//
// Exit status 0 when every check held, 1 otherwise (each failure on stderr), 2 without an X
// display.
#include <xcb/xcb.h>

#include <QApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/MascotTracker.h"
#include "app/MascotWindow.h"
#include "backends/x11/QtEventLoop.h"
#include "backends/x11/X11Desktop.h"
#include "backends/linux/xcb/XcbClient.h"
#include "linux/LinuxTestSupport.h"
#include "ports/Desktop.h"
#include "ports/Window.h"
#include "ports/WindowHandler.h"
#include "render/Surface.h"

namespace {

using mascot::Point;
using mascot::WindowId;

std::vector<std::string> g_qtMessages;

class PaintingHandler final : public mascot::WindowHandler {
public:
    mascot::Window* window = nullptr;
    mascot::Surface picture{64, 48, 0x00C08040};
    void OnPaint() override {
        if (window)
            window->Present(picture, nullptr);
    }
    void OnTimer(uint32_t) override {}
    void OnLButtonDown(Point) override {}
    void OnLButtonDblClk(Point) override {}
    void OnMouseMove(Point) override {}
    void OnLButtonUp(Point) override {}
    void OnRButtonDown(Point) override {}
    void OnCommand(uint32_t) override {}
    void OnClose() override {}
    bool OnQueryEndSession() override { return true; }
    void OnEndSession(bool) override {}
    void OnMascotTrack() override {}
};

class FixedSettings final : public mascot::AppSettings {
public:
    mascot::UserSettings User() const override { return {}; }
    void SetUser(const mascot::UserSettings&) override {}
    std::optional<int32_t> StoredPosition() const override { return std::nullopt; }
    std::optional<int32_t> StoredPattern() const override { return std::nullopt; }
    void HandBack(int32_t, int32_t) override {}
};

using mascot::test::WaitUntil;

// How long anything the test waits for may take: generous, for a loaded machine.
constexpr int kWaitMs = 20000;

// Turns the event loop for `ms` milliseconds.
void Turn(int ms) {
    WaitUntil([] { return false; }, ms);
}

struct Figures {
    uint64_t min = UINT64_MAX;
    uint64_t max = 0;
    uint64_t sum = 0;
    int count = 0;
    void Add(uint64_t value) {
        min = std::min(min, value);
        max = std::max(max, value);
        sum += value;
        ++count;
    }
    void Print(const char* name) const {
        std::printf("%s: %.2f round trips (min %llu, max %llu, over %d)\n", name,
                    count ? double(sum) / count : 0.0, static_cast<unsigned long long>(min),
                    static_cast<unsigned long long>(max), count);
    }
};

int g_failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "x11-costs: FAIL: %s\n", what.c_str());
    ++g_failures;
}

xcb_window_t RootOf(xcb_connection_t* conn) {
    return xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
}

// A window of another client, read by the desktop (and so watched by its cache), then destroyed:
// every later request about it fails with BadWindow, as for a window that closed.
xcb_window_t VanishedWindow(mascot::X11Desktop& desktop) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, RootOf(other), 10, 10, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(other, window);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    if (!desktop.WindowRect(WindowId(window)))
        Fail("a new window of another client does not read as present");
    xcb_destroy_window(other, window);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    // The destruction's events reach the cache.
    Turn(500);
    return window;
}

void CheckVanishedWindow(mascot::X11Desktop& desktop, xcb_window_t gone) {
    const WindowId id(gone);
    if (desktop.WindowRect(id) || !desktop.WindowTitle(id).empty() || !desktop.WindowClass(id).empty() ||
        desktop.IsWindowVisible(id))
        Fail("a destroyed window still reads as present");
    desktop.PostClose(id);
    desktop.BringToTop(id);
}

// The round trips of showing the hidden mascot where the first pass put it.
Figures MeasureShows(mascot::XcbClient& xcb, mascot::Window& window, Point place) {
    Figures shows;
    for (int i = 0; i < 10; ++i) {
        window.Hide();
        Turn(300);
        const uint64_t before = xcb.RoundTrips();
        window.PlaceTopMost(place, true);
        shows.Add(xcb.RoundTrips() - before);
        Turn(300);
    }
    return shows;
}

// The round trips of tracking passes that find the desktop as the last one left it.
Figures MeasurePasses(mascot::XcbClient& xcb, mascot::MascotTracker& tracker) {
    // The shows changed the stacking and the map states: one pass reads them afresh.
    tracker.Track();
    Figures passes;
    for (int i = 0; i < 30; ++i) {
        Turn(100);
        const uint64_t before = xcb.RoundTrips();
        tracker.Track();
        passes.Add(xcb.RoundTrips() - before);
    }
    return passes;
}

// A request about our own window that the server refuses (a property of type none): reported
// once by the client, never by Qt.
void CheckOwnError(mascot::XcbClient& xcb, xcb_window_t own, const std::vector<std::string>& reported) {
    const uint32_t value = 1;
    xcb_connection_t* conn = xcb.Connection();
    xcb.ReportError(xcb_change_property(conn, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_NONE, XCB_ATOM_CARDINAL,
                                        32, 1, &value),
                    "set a test property");
    xcb_flush(conn);
    if (!WaitUntil([&] { return !reported.empty(); }, kWaitMs))
        Fail("the refused request about our own window was not reported");
    Turn(500);
    if (reported.size() != 1 || reported[0].find("set a test property: BadAtom") == std::string::npos)
        Fail("expected one report of the refused request, saw " + std::to_string(reported.size()));
    for (const std::string& line : reported)
        std::printf("reported: %s\n", line.c_str());
}

// Runs the parts on Qt's connection; `reported` collects the client's own error lines.
void Run(mascot::XcbClient& xcb, const std::vector<std::string>& reported) {
    mascot::QtEventLoop loop(xcb);
    mascot::X11Desktop desktop(xcb, loop);
    PaintingHandler handler;
    FixedSettings settings;
    const mascot::WindowParams params{mascot::kMascotWindowTitle, mascot::kMascotWindowClass,
                                      mascot::Rect{0, 0, 64, 48}, true};
    auto window = desktop.CreateMascotWindow(params, handler);
    handler.window = window.get();
    mascot::MascotTracker tracker(*window, desktop, settings);
    tracker.SetFrameWidth(64);
    tracker.SetHeight(40, false);
    if (!WaitUntil([&] { return desktop.ForegroundWindow() && desktop.ForegroundWindow() != window->Id(); },
                   kWaitMs))
        return Fail("no foreground window");
    // The first pass shows the mascot; the window manager settles before anything is counted.
    tracker.Track();
    if (!WaitUntil([&] { return window->IsVisible(); }, kWaitMs))
        return Fail("the first pass did not show the mascot");
    Turn(500);
    const Figures shows = MeasureShows(xcb, *window, tracker.LastPlacement());
    const Figures passes = MeasurePasses(xcb, tracker);
    shows.Print("show");
    passes.Print("pass");
    // Nothing of the show waits for the server but its stacking check.
    if (shows.max > 1)
        Fail("a show waited for the server " + std::to_string(shows.max) + " times");
    if (qEnvironmentVariableIntValue("MASCOT_NO_X_CACHE") == 0 && passes.max != 0)
        Fail("a pass that changed nothing waited for the server " + std::to_string(passes.max) + " times");
    CheckVanishedWindow(desktop, VanishedWindow(desktop));
    CheckOwnError(xcb, static_cast<xcb_window_t>(window->Id().Value()), reported);
    window->Destroy();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt reports X errors through its xcb category, at the debug level in some versions: every
    // level is let through, so that no error of ours can reach Qt unseen.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb*=true"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        g_qtMessages.push_back(text.toStdString());
    });
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return 2;
    mascot::XcbClient xcb(x11->connection(), RootOf(x11->connection()));
    std::vector<std::string> reported;
    xcb.SetErrorReporter([&](const std::string& line) { reported.push_back(line); });
    Run(xcb, reported);
    for (const std::string& text : g_qtMessages) {
        if (text.find("XCB error") != std::string::npos)
            Fail("Qt printed: " + text);
    }
    return g_failures ? 1 : 0;
}
