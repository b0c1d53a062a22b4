/*
 * Checks how the mascot window follows the foreground window on the simulated desktop. Each test
 * builds a fresh MascotSim with the still pattern and sets up windows, screens and saved settings
 * before Start. It then advances the simulated clock and reads visibility, the remembered
 * placement and the logged Move, Show, Hide and timer events. Tracking passes come every 100 ms,
 * the first at 100 ms. The expected places here fit x = target left + 90% of (target width − 112)
 * and y = target top − 117; for the default editor that is 200 + 270 = 470 and 300 − 117 = 183.
 */
#include <gtest/gtest.h>

#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::MascotSim;

// A pattern that sets its shape and height and then only waits.
constexpr std::string_view kStill =
    "Name \"still\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\nloop:\n Draw 0\n Wait 1000\n Goto loop\n";

// Keeps only each event's a and b fields, which for Move and Show events the tests compare as the
// window's x and y.
std::vector<std::pair<int64_t, int64_t>> Positions(const std::vector<SimEvent>& events) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const SimEvent& e : events)
        out.emplace_back(e.a, e.b);
    return out;
}

using XY = std::vector<std::pair<int64_t, int64_t>>;

// Takes the events by value and drops those logged before t. For example, From(events, 101) keeps
// only what came after the first pass at 100 ms, while From(events, 100) keeps that pass's move.
std::vector<SimEvent> From(std::vector<SimEvent> events, uint64_t t) {
    std::erase_if(events, [t](const SimEvent& e) { return e.time < t; });
    return events;
}

TEST(TrackingTest, TheWindowStaysHiddenUntilTheFirstPassThenMovesAndShows) {
    MascotSim m;
    m.Embed({kStill});
    m.AddEditor();  // 200..612 wide: slack 300; top 300
    ASSERT_TRUE(m.Start());
    // The first run's SetHeight already moved the hidden window against the foreground window,
    // without showing it and without remembering the place.
    EXPECT_FALSE(m.Wnd()->IsVisible());
    // The 112 x 160 frame is already at x 470, y 183 before any pass; a LastPlacement x of -1
    // means no place is remembered yet.
    EXPECT_EQ(m.Wnd()->ScreenRect(), (Rect{470, 183, 582, 343}));
    EXPECT_EQ(m.Frame()->Tracker().LastPlacement().x, -1);
    // No pass has run by 99 ms; the pass at 100 ms is the one that shows the window.
    m.RunUntil(99);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    m.RunUntil(100);
    EXPECT_TRUE(m.Wnd()->IsVisible());
    // Both moves are to the same place: one made during Start and one made by the first pass,
    // followed by a single Show.
    EXPECT_EQ(Positions(m.Events(SimEvent::Kind::Move)), (XY{{470, 183}, {470, 183}}));
    EXPECT_EQ(Positions(m.Events(SimEvent::Kind::Show)), (XY{{470, 183}}));
    // Nothing moved since: later passes make no call at all.
    m.RunUntil(1000);
    // The passes from 200 to 1000 ms find the place unchanged, so the counts stay at two moves and
    // one show.
    EXPECT_EQ(m.Events(SimEvent::Kind::Move).size(), 2u);
    EXPECT_EQ(m.Events(SimEvent::Kind::Show).size(), 1u);
    // The target moves: the mascot follows it.
    m.Desktop().MoveWindow(m.Desktop().ForegroundWindow(), Rect{240, 310, 652, 810});
    m.RunUntil(1100);
    EXPECT_EQ(Positions(From(m.Events(SimEvent::Kind::Move), 101)), (XY{{510, 193}}));
}

TEST(TrackingTest, TheFirstPassShowsEvenWhenThePlaceIsTheStartingValue) {
    MascotSim m;
    m.Embed({kStill});
    m.config.randomSeed = 1;
    // Position=0 puts the mascot at the target's left edge. With the editor at x -1 and top 116
    // the place is (-1, 116 − 117) = (-1, -1), the same x as the unset LastPlacement value.
    m.dir.Write("savedata.dat", "[Mascot-TEST]\nPosition=0\n");
    m.AddEditor(Rect{-1, 116, 600, 700});  // x = -1, y = 116 - 117 = -1
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    // No Move is logged at all, yet the first pass still shows the window, so showing does not
    // wait for the place to change.
    EXPECT_TRUE(m.Events(SimEvent::Kind::Move).empty());
    EXPECT_EQ(Positions(m.Events(SimEvent::Kind::Show)), (XY{{-1, -1}}));
}

TEST(TrackingTest, TheTrackTimerKeepsFiringWhileTrackingIsOffAndTheMessageStillTracks) {
    MascotSim m;
    m.Embed({kStill});
    const WindowId editor = m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    // Tracking is switched off only after the first pass has shown the mascot at (470, 183).
    m.Frame()->Tracker().SetTracking(false);
    m.Desktop().MoveWindow(editor, Rect{100, 300, 512, 800});
    const size_t firedBefore = m.Events(SimEvent::Kind::TimerFired).size();
    m.RunUntil(400);
    // The timer keeps its 100 ms period while tracking is off: it fires at 200, 300 and 400 ms,
    // and none of these firings moves the window.
    EXPECT_EQ(m.Events(SimEvent::Kind::TimerFired).size(), firedBefore + 3);
    EXPECT_TRUE(From(m.Events(SimEvent::Kind::Move), 101).empty());
    // A track message posted by hand still places the window, at 100 + 270 = 370 and 300 − 117 =
    // 183. Running until Now handles the message without advancing the clock.
    m.Desktop().PostMascotTrack(m.Id());
    m.RunUntil(m.Desktop().Now());
    EXPECT_EQ(Positions(From(m.Events(SimEvent::Kind::Move), 101)), (XY{{370, 183}}));
}

TEST(TrackingTest, WithTopMostEveryPassPlacesTheWindow) {
    MascotSim m;
    m.Embed({kStill});
    m.dir.Write("savedata.dat", "[Mascot-TEST]\nTopMost=1\n");
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(500);
    // With TopMost each pass from 100 to 500 ms logs a Move, five in all, although the place never
    // changes; Show still happens only once.
    EXPECT_EQ(From(m.Events(SimEvent::Kind::Move), 100).size(), 5u);
    EXPECT_EQ(m.Events(SimEvent::Kind::Show).size(), 1u);
}

// Each case builds a desktop, runs the first pass at 100 ms and says what a user would see.
TEST(TrackingTest, TargetRules) {
    // The loop checks Hidden and Unplaced in the same way: the window is not visible, there is no
    // Show, no Move from 100 ms on and no remembered placement. The two names only say why nothing
    // was placed.
    enum class Outcome { Hidden, Shown, Unplaced };
    struct Case {
        const char* name;
        // Written into savedata.dat as Fixed=. The cases use 0, 1 and 2, plus 7 to show that an
        // out-of-range mode acts as 0.
        int fixed;
        std::function<void(MascotSim&)> scene;
        Outcome outcome;
        // The expected Show position and remembered x; the loop reads it only for Shown cases.
        Point at{};
    };
    // Returns a scene that adds one window and makes it the foreground; passing visible = false
    // gives an invisible foreground window.
    auto editor = [](Rect rect, std::string title = "Editor", std::string cls = "EditorWnd", bool visible = true) {
        return [=](MascotSim& m) {
            const WindowId id = m.Desktop().AddWindow(rect, title, cls, visible);
            m.Desktop().SetForeground(id);
        };
    };
    const Rect normal{200, 300, 612, 800};
    // The primary screen is 1280 x 800, and its work area runs from 28 to 760, below a 28-pixel
    // top panel. The second screen lies to its right, starting at y 200, and its work area is the
    // whole screen.
    auto twoScreens = [](std::function<void(MascotSim&)> scene) {
        return [=](MascotSim& m) {
            m.Desktop().SetScreens({SimScreen{{0, 0, 1280, 800}, {0, 28, 1280, 760}},
                                    SimScreen{{1280, 200, 2560, 1224}, {1280, 200, 2560, 1224}}});
            scene(m);
        };
    };
    // A screen left of the primary one and one above it: negative coordinates, a portrait shape.
    auto negativeScreens = [](std::function<void(MascotSim&)> scene) {
        // The primary's work area loses its bottom 40 pixels. The left screen spans -1024..0 by
        // -200..1080 with no panel. The screen above spans 0..1600 by -900..0, with a panel from
        // -900 to -870.
        return [=](MascotSim& m) {
            m.Desktop().SetScreens({SimScreen{{0, 0, 1280, 800}, {0, 0, 1280, 760}},
                                    SimScreen{{-1024, -200, 0, 1080}, {-1024, -200, 0, 1080}},
                                    SimScreen{{0, -900, 1600, 0}, {0, -870, 1600, 0}}});
            scene(m);
        };
    };
    // Some worked examples: "top at 1" gives y 1 − 117 = -116. The narrow target is 100 wide, less
    // than the 112-pixel frame, so x is its left edge, 200. On the taskbar x = 90% of 1168 = 1051
    // and y = 760 − 117 = 643. A top at or above its work area's top hides, as with 28 under the
    // panel.
    const Case cases[] = {
        {"top at 0 hides", 0, editor({200, 0, 612, 800}), Outcome::Hidden},
        {"top above the screen hides", 0, editor({200, -5, 612, 800}), Outcome::Hidden},
        {"top at 1 carries", 0, editor({200, 1, 612, 800}), Outcome::Shown, {470, -116}},
        {"a narrow target puts the mascot at its left edge", 0, editor({200, 300, 300, 800}), Outcome::Shown,
         {200, 183}},
        {"no foreground window hides", 0, [](MascotSim&) {}, Outcome::Hidden},
        {"taskbar only, without a taskbar", 1, editor(normal), Outcome::Hidden},
        {"taskbar only rides on the taskbar", 1,
         [&](MascotSim& m) {
             // The scene captures by reference so that it can call the editor factory's scene on
             // normal directly and then add the taskbar.
             editor(normal)(m);
             m.Desktop().AddTaskbar({0, 760, 1280, 800});
         },
         Outcome::Shown, {1051, 643}},
        {"a taskbar docked at the top hides", 1, [](MascotSim& m) { m.Desktop().AddTaskbar({0, 0, 1280, 40}); },
         Outcome::Hidden},
        {"all but the taskbar, the taskbar in front: the mascot's own top is 0", 2,
         [](MascotSim& m) { m.Desktop().SetForeground(m.Desktop().AddTaskbar({0, 760, 1280, 800})); },
         Outcome::Hidden},
        {"all but the taskbar rides on other windows", 2, editor(normal), Outcome::Shown, {470, 183}},
        {"a mode outside 0..2 acts as 0", 7, editor(normal), Outcome::Shown, {470, 183}},
        {"another mascot in front is left alone", 0, editor(normal, "ZUPO_MASCOT", kMascotWindowClass),
         Outcome::Unplaced},
        {"the companion window is left alone", 0, editor(normal, "Fegli", "FEGLI"), Outcome::Unplaced},
        {"a Fegli of another class carries", 0, editor(normal, "Fegli", "Notepad"), Outcome::Shown, {470, 183}},
        {"fegli in lower case carries", 0, editor(normal, "fegli", "FEGLI"), Outcome::Shown, {470, 183}},
        {"an invisible window is left alone", 0, editor(normal, "Editor", "EditorWnd", false), Outcome::Unplaced},
        // With a panel at the top of the primary screen and a second screen to its right, lower
        // down: the top of the work area a target is on plays the part of the screen's top.
        {"a maximised window under a top panel hides", 0, twoScreens(editor({0, 28, 1280, 760})), Outcome::Hidden},
        {"a window just below the top panel carries", 0, twoScreens(editor({200, 29, 612, 760})), Outcome::Shown,
         {470, -88}},
        {"a window at the top of the second screen hides", 0, twoScreens(editor({1400, 200, 1812, 900})),
         Outcome::Hidden},
        {"a window mostly on the second screen reaching above its top hides", 0,
         twoScreens(editor({1200, 150, 1612, 700})), Outcome::Hidden},
        {"a normal window on the second screen carries", 0, twoScreens(editor({1400, 400, 1812, 900})),
         Outcome::Shown, {1670, 283}},
        {"a window on a portrait screen left of the primary carries", 0,
         negativeScreens(editor({-900, 100, -488, 600})), Outcome::Shown, {-630, -17}},
        {"a window maximised there hides", 0, negativeScreens(editor({-1024, -200, 0, 1080})), Outcome::Hidden},
        {"a window near that screen's top, above the primary's top, carries", 0,
         negativeScreens(editor({-900, -190, -488, 600})), Outcome::Shown, {-630, -307}},
        {"a window on a screen above the primary carries", 0, negativeScreens(editor({200, -600, 612, -100})),
         Outcome::Shown, {470, -717}},
        {"a window under the panel of the screen above hides", 0, negativeScreens(editor({200, -880, 612, -100})),
         Outcome::Hidden},
        {"a taskbar at the top of the second screen hides", 1,
         twoScreens([](MascotSim& m) { m.Desktop().AddTaskbar({1280, 200, 2560, 240}); }), Outcome::Hidden},
    };
    // Each case gets its own MascotSim, so no window, setting or log carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MascotSim m;
        m.Embed({kStill});
        // The setting and the scene are put in place before Start, because each case is judged by
        // the first pass at 100 ms.
        m.dir.Write("savedata.dat", "[Mascot-TEST]\nFixed=" + std::to_string(c.fixed) + "\n");
        c.scene(m);
        ASSERT_TRUE(m.Start());
        m.RunUntil(100);
        EXPECT_EQ(m.Wnd()->IsVisible(), c.outcome == Outcome::Shown);
        if (c.outcome == Outcome::Shown) {
            EXPECT_EQ(Positions(m.Events(SimEvent::Kind::Show)), (XY{{c.at.x, c.at.y}}));
        } else {
            EXPECT_TRUE(m.Events(SimEvent::Kind::Show).empty());
            // Starting from 100 ms leaves out the Move made during Start, which happens before any
            // target rule is applied.
            EXPECT_TRUE(From(m.Events(SimEvent::Kind::Move), 100).empty());
        }
        // -1 is the unset x, so cases that do not end Shown must leave nothing remembered.
        EXPECT_EQ(m.Frame()->Tracker().LastPlacement().x, c.outcome == Outcome::Shown ? c.at.x : -1);
    }
}

TEST(TrackingTest, AMascotOnTopOfItselfOrBehindAnUnsuitableWindowStaysWhereItIs) {
    struct Case {
        const char* name;
        int fixed;
        bool taskbarInFront;  // else the mascot itself is in front
    };
    const Case cases[] = {{"mode 2, taskbar in front", 2, true}, {"mode 0, the mascot in front", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MascotSim m;
        m.Embed({kStill});
        m.dir.Write("savedata.dat", "[Mascot-TEST]\nFixed=" + std::to_string(c.fixed) + "\n");
        m.AddEditor();
        const WindowId taskbar = m.Desktop().AddTaskbar({0, 760, 1280, 800});
        ASSERT_TRUE(m.Start());
        m.RunUntil(100);
        ASSERT_TRUE(m.Wnd()->IsVisible());
        // After the mascot has been shown, the front window becomes one the mode does not take as
        // a target: the taskbar in mode 2, or the mascot's own window.
        m.Desktop().SetForeground(c.taskbarInFront ? taskbar : m.Id());
        m.RunUntil(500);
        EXPECT_TRUE(m.Wnd()->IsVisible());
        // Through 500 ms there is no move and no Hide: the mascot keeps its place instead of
        // hiding.
        EXPECT_EQ(From(m.Events(SimEvent::Kind::Move), 101).size(), 0u);
        EXPECT_TRUE(m.Events(SimEvent::Kind::Hide).empty());
    }
}

TEST(TrackingTest, AnInvisibleForegroundWindowLeavesAHiddenMascotHidden) {
    MascotSim m;
    m.Embed({kStill});
    const WindowId editor = m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    // An empty WindowId leaves no foreground window, and the pass at 200 ms hides the mascot.
    m.Desktop().SetForeground(WindowId());
    m.RunUntil(200);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    m.Desktop().SetWindowVisible(editor, false);
    // An invisible window in front is left alone, so the hidden mascot is neither shown nor hidden
    // again; the only Hide is the one from 200 ms.
    m.Desktop().SetForeground(editor);
    m.RunUntil(500);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    EXPECT_EQ(m.Events(SimEvent::Kind::Hide).size(), 1u);
}

TEST(TrackingTest, ScreensThatComeAndGoWhileItRunsOnlyChangeWhatTheNextPassSees) {
    MascotSim m;
    m.Embed({kStill});
    // The second screen's work area starts at 40, so the editor's top at 60 lies below its panel.
    m.Desktop().SetScreens({SimScreen{{0, 0, 1280, 800}, {0, 0, 1280, 760}},
                            SimScreen{{1280, 0, 2560, 1024}, {1280, 40, 2560, 1024}}});
    // Its top is below the second screen's panel: it carries the mascot.
    m.AddEditor(Rect{1400, 60, 1812, 500});
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    ASSERT_TRUE(m.Wnd()->IsVisible());
    // 1400 + 270 = 1670.
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 1670);
    // The second screen goes: the target, now on no screen, is measured against the nearest one,
    // which has no panel at that height, and still carries the mascot where the formula says.
    m.Desktop().SetScreens({SimScreen{{0, 0, 1280, 800}, {0, 0, 1280, 760}}});
    m.RunUntil(300);
    EXPECT_TRUE(m.Wnd()->IsVisible());
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 1670);
    // A screen comes whose panel lies over the target's top: the next pass hides the mascot.
    m.Desktop().SetScreens({SimScreen{{0, 0, 1280, 800}, {0, 0, 1280, 760}},
                            SimScreen{{1280, 0, 2560, 1024}, {1280, 80, 2560, 1024}}});
    // The new panel reaches 80, which is below the target's top at 60, so a pass by 500 ms hides
    // the mascot.
    m.RunUntil(500);
    EXPECT_FALSE(m.Wnd()->IsVisible());
}

}  // namespace
}  // namespace mascot
