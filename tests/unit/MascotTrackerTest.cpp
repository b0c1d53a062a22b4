#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/MascotTracker.h"
#include "app/MascotWindow.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "support/FixedAppSettings.h"
#include "support/RecordingHandler.h"

namespace mascot {
namespace {

constexpr int32_t kWidth = 112;

// A tracker on a simulated desktop with one mascot window, 112 wide, 117 above its edge.
struct TrackedMascot {
    SimClock clock;
    SimDesktop desktop{clock};
    test::RecordingHandler handler{desktop};
    MascotWindow window;
    test::FixedAppSettings settings;
    MascotTracker tracker{window, desktop, settings};

    TrackedMascot() {
        window.Create(desktop,
                      WindowParams{kMascotWindowTitle, kMascotWindowClass, Rect{0, 0, kWidth, 160}, true},
                      handler);
        handler.window = window.Platform();
        tracker.SetFrameWidth(kWidth);
        tracker.SetHeight(117, false);
    }
    WindowId Foreground(const Rect& rect) {
        const WindowId id = desktop.AddWindow(rect, "Editor", "EditorWnd");
        desktop.SetForeground(id);
        return id;
    }
    // What the window was asked for since the last look, one word a request.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const SimEvent& e : desktop.Log().Events()) {
            if (e.kind == SimEvent::Kind::Move || e.kind == SimEvent::Kind::Show)
                out.push_back(std::string(e.kind == SimEvent::Kind::Move ? "move " : "show ") +
                              std::to_string(e.a) + "," + std::to_string(e.b));
            else if (e.kind == SimEvent::Kind::Hide)
                out.push_back("hide");
        }
        desktop.Log().Clear();
        return out;
    }
};

using Requests = std::vector<std::string>;

// A pass asks the window for a move only when the place changed (every pass with "TopMost"),
// for a show only when the mascot is hidden, and for a hide only when it is shown.
TEST(MascotTrackerTest, EachPassAsksTheWindowOnlyForWhatChanged) {
    TrackedMascot m;
    m.tracker.SetPositionPercent(50);
    const WindowId editor = m.Foreground({200, 300, 612, 800});  // slack 300: x = 350
    m.Requests();

    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"move 350,183", "show 350,183"}));
    EXPECT_EQ(m.tracker.LastPlacement(), (Point{350, 183}));
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), Requests{});

    m.window.Hide();  // as a dialog does
    m.Requests();
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"show 350,183"}));

    m.settings.user.m_bTopMost = 1;
    m.tracker.Track();
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"move 350,183", "move 350,183"}));
    m.settings.user.m_bTopMost = 0;

    m.desktop.MoveWindow(editor, {240, 310, 652, 810});
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"move 390,193"}));

    // Maximised: no room above it. The mascot hides once and the last place is kept.
    m.desktop.MoveWindow(editor, {0, 0, 1280, 800});
    m.tracker.Track();
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"hide"}));
    EXPECT_EQ(m.tracker.LastPlacement(), (Point{390, 193}));

    // The track mode is read at every pass: taskbar only, and there is none.
    m.desktop.MoveWindow(editor, {240, 310, 652, 810});
    m.settings.user.m_nFixed = 1;
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), Requests{});
    m.settings.user.m_nFixed = 0;
    m.tracker.Track();
    EXPECT_EQ(m.Requests(), (Requests{"show 390,193"}));
}

// The drop at the end of a drag measures the cursor's horizontal travel against the window the
// user works in once the drag is over, or against the edges the mascot last rode on when there
// is none, and puts the mascot back on its target with a pass.
TEST(MascotTrackerTest, ADropChangesThePercentageByTheTravelOverTheSlack) {
    struct Case {
        const char* name;
        std::optional<Rect> foregroundAfter;  // nothing: no foreground window after the drag
        int32_t start;
        int32_t travel;
        int32_t position;
        Requests requests;
    };
    // The mascot first rides on a window 1112 wide at 0..1112 (slack 1000).
    const Case cases[] = {
        {"the foreground window's slack",
         Rect{200, 300, 612, 800},
         20,
         150,
         70,
         {"hide", "move 410,183", "show 410,183"}},
        {"truncated toward zero",
         Rect{200, 300, 612, 800},
         20,
         -7,
         18,
         {"hide", "move 254,183", "show 254,183"}},
        {"the last target's slack without one", std::nullopt, 20, 150, 35, {"hide"}},
        {"no slack on a narrower window", Rect{200, 300, 280, 800}, 20, 150, 20, {"hide", "show 200,183"}},
        {"clamped at the right end",
         Rect{200, 300, 612, 800},
         90,
         150,
         100,
         {"hide", "move 500,183", "show 500,183"}},
        {"clamped at the left end", std::nullopt, 10, -400, 0, {"hide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackedMascot m;
        m.tracker.SetPositionPercent(c.start);
        const WindowId wide = m.Foreground({0, 300, 1112, 800});
        m.tracker.Track();
        m.tracker.SetTracking(false);  // as the drag does when it starts
        m.desktop.RemoveWindow(wide);
        if (c.foregroundAfter)
            m.Foreground(*c.foregroundAfter);
        else
            m.desktop.SetForeground(WindowId());
        m.Requests();

        m.tracker.Drop(c.travel);
        EXPECT_EQ(m.tracker.Position(), c.position);
        EXPECT_EQ(m.Requests(), c.requests);
        EXPECT_TRUE(m.tracker.IsTracking());
    }
}

}  // namespace
}  // namespace mascot
