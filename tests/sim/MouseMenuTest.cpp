#include <gtest/gtest.h>

#include "data/ProfileText.h"
#include "support/MascotSim.h"
#include "support/RecordingHandler.h"
#include "support/Sjis.h"
#include "ui/ContextMenu.h"

namespace mascot {
namespace {

using test::MascotSim;

constexpr std::string_view kClicky =
    "Name \"clicky\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\n OnClick clicked\nloop:\n Wait 1000\n"
    " Goto loop\nclicked:\n Add v7, 1\n Wait 1000\n Goto loop\n";

void StartAt(MascotSim& m, int position) {
    m.dir.Write("savedata.dat", "[Mascot-TEST]\nPosition=" + std::to_string(position) + "\n");
    m.Embed({kClicky});
    m.AddEditor();  // 412 wide: slack 300
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
}

TEST(MouseTest, APressRunsTheClickHandlerAtOnceAndAReleaseNeverDrags) {
    MascotSim m;
    StartAt(m, 50);
    m.Desktop().ScheduleAt(150, [&] { m.Desktop().LeftPress(m.Id(), {20, 20}); });
    m.Desktop().ScheduleAt(200, [&] { m.Desktop().LeftRelease(m.Id(), {20, 20}); });
    m.Desktop().ScheduleAt(250, [&] { m.Desktop().MouseMove(m.Id(), {25, 20}); });
    m.RunUntil(300);
    EXPECT_EQ(m.Frame()->Script().m_vars[7], 1);
    EXPECT_TRUE(m.Events(SimEvent::Kind::MoveLoop).empty());
    // The handler's own wait replaced the pending one: the next run is 1000 ms after the press.
    m.RunUntil(1149);
    EXPECT_EQ(m.Frame()->Script().m_vars[7], 1);
}

TEST(MouseTest, AQuickDoublePressRunsTheHandlerOnce) {
    MascotSim m;
    StartAt(m, 50);
    for (uint64_t t : {150, 250}) {
        m.Desktop().ScheduleAt(t, [&] { m.Desktop().LeftPress(m.Id(), {20, 20}); });
        m.Desktop().ScheduleAt(t + 20, [&] { m.Desktop().LeftRelease(m.Id(), {20, 20}); });
    }
    m.RunUntil(300);
    EXPECT_EQ(m.Frame()->Script().m_vars[7], 1);
    EXPECT_EQ(m.Events(SimEvent::Kind::DoubleClick).size(), 1u);
}

// A drag: a press, a move one pixel away, the platform's move loop carrying the cursor by `dx`.
void Drag(MascotSim& m, uint64_t at, int dx) {
    m.Desktop().ScriptMoveLoop({200, Point{dx, 13}});
    m.Desktop().ScheduleAt(at, [&] { m.Desktop().LeftPress(m.Id(), {20, 20}); });
    m.Desktop().ScheduleAt(at + 10, [&] { m.Desktop().MouseMove(m.Id(), {21, 20}); });
}

TEST(MouseTest, DraggingChangesThePercentageByTheHorizontalTravel) {
    struct Case {
        int start;
        int dx;
        int position;
    };
    const Case cases[] = {{20, 150, 70}, {20, -7, 18}, {20, 7, 22}, {90, 150, 100}, {10, -400, 0}, {50, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.dx);
        MascotSim m;
        StartAt(m, c.start);
        Drag(m, 150, c.dx);
        m.RunUntil(1000);
        EXPECT_EQ(m.Frame()->Tracker().Position(), c.position);
        EXPECT_EQ(m.Events(SimEvent::Kind::MoveLoop).size(), 1u);
        // Back on the edge, whatever the vertical travel.
        EXPECT_TRUE(m.Wnd()->IsVisible());
        EXPECT_EQ(m.Wnd()->ScreenRect().left, 200 + 300 * c.position / 100);
        EXPECT_EQ(m.Wnd()->ScreenRect().top, 183);
        EXPECT_TRUE(m.Frame()->Tracker().IsTracking());
    }
}

TEST(MouseTest, TheTrackTimerSkipsItsPassDuringTheDrag) {
    MascotSim m;
    StartAt(m, 20);
    Drag(m, 150, 150);
    // The move loop runs from 160 to 360; look from inside it, after the passes at 200 and 300.
    bool trackingDuringDrag = true;
    size_t placementsDuringDrag = 0;
    m.Desktop().ScheduleAt(350, [&] {
        trackingDuringDrag = m.Frame()->Tracker().IsTracking();
        placementsDuringDrag = m.Events(SimEvent::Kind::Show).size() + m.Events(SimEvent::Kind::Move).size();
    });
    const size_t before = m.Events(SimEvent::Kind::Show).size() + m.Events(SimEvent::Kind::Move).size();
    m.RunUntil(400);
    EXPECT_FALSE(trackingDuringDrag);
    EXPECT_EQ(placementsDuringDrag, before);
    const auto fired = m.Events(SimEvent::Kind::TimerFired);
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(),
                            [](const SimEvent& e) { return e.a == kTimerTrack && e.time > 160 && e.time < 360; }),
              2);
    EXPECT_TRUE(m.Frame()->Tracker().IsTracking());
}

TEST(MouseTest, ANarrowForegroundWindowAfterTheDragLeavesThePercentage) {
    MascotSim m;
    StartAt(m, 20);
    Drag(m, 150, 150);
    m.Desktop().ScheduleAt(200, [&] { m.Desktop().MoveWindow(m.Desktop().ForegroundWindow(), {200, 300, 280, 800}); });
    m.RunUntil(1000);
    EXPECT_EQ(m.Frame()->Tracker().Position(), 20);
}

TEST(MouseTest, AfterADragOntoAnotherMascotTheMascotStaysHidden) {
    MascotSim m;
    StartAt(m, 20);
    const WindowId other = m.Desktop().AddWindow({0, 500, 112, 660}, "ZUPO_MASCOT", kMascotWindowClass);
    Drag(m, 150, 150);
    m.Desktop().ScheduleAt(200, [&] { m.Desktop().SetForeground(other); });
    m.RunUntil(1000);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    // The percentage used the other mascot's width (112 wide: no slack), so it stayed.
    EXPECT_EQ(m.Frame()->Tracker().Position(), 20);
}

std::vector<std::string> Describe(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& item : items) {
        std::string text = item.kind == MenuItem::Kind::Separator ? "----" : test::SjisToUtf8(item.text);
        if (item.kind == MenuItem::Kind::Command)
            text = std::to_string(item.id) + " " + text;
        if (item.checked)
            text += " [x]";
        if (item.menuBarBreak)
            text += " [break]";
        if (item.disabled && item.grayed)
            text += " [off]";
        out.push_back(text);
    }
    return out;
}

BuiltContainer MenuContainer(int patterns, uint16_t columns, uint16_t gate) {
    ContainerWriter writer = test::CharacterWriter();
    writer.SetMenuColumns(columns, gate);
    for (int i = 0; i < patterns; ++i)
        writer.AddNamedPattern("p" + std::to_string(i + 1), {8, 0x10, 0x27});
    return writer.Build();
}

TEST(ContextMenuTest, ThePatternSubmenuFollowsTheColumnGate) {
    struct Case {
        const char* name;
        int patterns;
        uint16_t columns;
        uint16_t gate;
        int choice;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"one column with a separator", 2, 0, 0, 0,
         {"32780 ランダム選択 [x]", "----", "32781 p1", "32782 p2"}},
        {"a gate of 4 keeps one column whatever the length", 3, 2, 4, 2,
         {"32780 ランダム選択", "----", "32781 p1", "32782 p2 [x]", "32783 p3"}},
        {"columns of three", 7, 3, 5, 7,
         {"32780 ランダム選択", "32781 p1", "32782 p2", "32783 p3", "1 －－－－－ [break] [off]", "32784 p4",
          "32785 p5", "32786 p6", "1 －－－－－ [break] [off]", "32787 p7 [x]"}},
        {"no item above 32796", 18, 0, 0, 17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltContainer built = MenuContainer(c.patterns, c.columns, c.gate);
        const MascotData data(built.Span());
        const MenuItem submenu = BuildPatternSubmenu(data, c.choice);
        EXPECT_EQ(test::SjisToUtf8(submenu.text), "パターン選択");
        if (!c.items.empty()) {
            EXPECT_EQ(Describe(submenu.submenu), c.items);
            continue;
        }
        ASSERT_EQ(submenu.submenu.size(), 18u);  // random, separator, 16 patterns
        EXPECT_EQ(submenu.submenu.back().id, 32796u);
        for (const MenuItem& item : submenu.submenu)
            EXPECT_FALSE(item.checked);
    }
}

TEST(ContextMenuTest, TheRightClickShowsTheMenuAtTheCursorWithTrackingOff) {
    MascotSim m;
    m.Embed({kClicky, kClicky});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    m.Desktop().ScriptMenu({250, ID_PATTERN_FIRST + 1});
    m.Desktop().ScheduleAt(150, [&] { m.Desktop().RightPress(m.Id(), {30, 40}); });
    m.Desktop().MoveWindow(m.Desktop().ForegroundWindow(), {100, 300, 512, 800});
    m.RunUntil(390);
    // During the menu the track timer fired twice but placed nothing.
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 470);
    const auto menus = m.Events(SimEvent::Kind::Menu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(m.Wnd()->LastMenuPoint(), (Point{470 + 30, 183 + 40}));
    const Menu& menu = *m.Wnd()->LastMenu();
    EXPECT_EQ(Describe(menu.items), (std::vector<std::string>{"32800 設定(&S)...", "パターン選択",
                                                              "57664 このソフトについて(&A)...", "----",
                                                              "57665 終了(&X)\tAlt+F4"}));
    // The choice arrived as a command: pattern 2 is current, starting 10 ms later.
    EXPECT_EQ(m.Frame()->Script().m_patternChoice, 2);
    EXPECT_EQ(m.Frame()->Script().m_patternIndex, 1);
    EXPECT_TRUE(m.Frame()->Tracker().IsTracking());
    m.RunUntil(500);
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 370);
}

// Three mascots run in one process on one desktop, each with its own settings section and its
// own generator. Close-all from one closes the others and then itself; each hands back its own
// position on the way out, and windows that only look like mascots stay.
TEST(CloseAllTest, EveryMascotWindowIsClosedAndTheSenderLast) {
    MascotSim m;
    m.Embed({kClicky});
    m.AddEditor();
    std::vector<std::unique_ptr<CMascotApp>> others;
    for (const char* tag : {"FIRST", "SECOND"}) {
        others.push_back(m.StartAnother(tag, 7));
        ASSERT_NE(others.back(), nullptr);
    }
    const WindowId wrongClass = m.Desktop().AddWindow({0, 0, 10, 10}, kMascotWindowTitle, "Other");
    const WindowId longerTitle = m.Desktop().AddWindow({0, 0, 10, 10}, "ZUPO_MASCOT2", kMascotWindowClass);
    // The sender starts last: the simulated event loop ends with the last main window created.
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    std::vector<WindowId> ids;
    for (const auto& other : others) {
        ASSERT_TRUE(other->MainWindow()->GetWindow()->IsVisible());
        ids.push_back(other->MainWindow()->GetWindow()->Id());
    }
    others[0]->MainWindow()->Tracker().SetPositionPercent(21);
    others[1]->MainWindow()->Tracker().SetPositionPercent(42);
    m.Frame()->Tracker().SetPositionPercent(12);

    m.Desktop().PostCommand(m.Id(), ID_CLOSE_ALL);
    m.RunUntil(110);
    std::vector<WindowId> closed;
    for (const SimEvent& e : m.Events(SimEvent::Kind::PostClose))
        closed.push_back(e.window);
    // Down the z-order: the second mascot was shown after the first.
    EXPECT_EQ(closed, (std::vector<WindowId>{ids[1], ids[0], m.Id()}));
    for (const auto& other : others)
        EXPECT_TRUE(other->MainWindow()->GetWindow()->IsDestroyed());
    EXPECT_TRUE(m.Wnd()->IsDestroyed());
    EXPECT_TRUE(m.Desktop().Exists(wrongClass));
    EXPECT_TRUE(m.Desktop().Exists(longerTitle));
    EXPECT_EQ(m.Desktop().CallsOnDestroyedWindows(), 0);

    for (const auto& other : others) {
        other->DeleteMainWindow();
        other->ExitInstance();
    }
    m.Finish();
    const std::string file = m.SettingsFile();
    EXPECT_EQ(ProfileLookup(file, "Mascot-FIRST", "Position"), "21");
    EXPECT_EQ(ProfileLookup(file, "Mascot-SECOND", "Position"), "42");
    EXPECT_EQ(ProfileLookup(file, "Mascot-TEST", "Position"), "12");
}

// The mascot that closes all comes to the top first, as the user sees it: here from under a
// taskbar that appeared after it was shown.
TEST(CloseAllTest, TheSenderComesToTheTopFirst) {
    MascotSim m;
    m.Embed({kClicky});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    const WindowId taskbar = m.Desktop().AddTaskbar({0, 760, 1280, 800});
    ASSERT_EQ(m.Desktop().TopWindow(), taskbar);
    m.Frame()->OnCommand(ID_CLOSE_ALL);
    EXPECT_EQ(m.Desktop().TopWindow(), m.Id());
    EXPECT_EQ(m.Desktop().WindowClass(m.Id()), kMascotWindowClass);
}

// Mascots are found wherever they are in the z-order, hidden ones too, even while the window
// system has not applied the sender's own raise yet (as an X11 window manager applies it later).
TEST(CloseAllTest, TheWalkStartsAtTheTopAndTakesInHiddenMascots) {
    MascotSim m;
    m.Embed({kClicky});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    SimDesktop& desktop = m.Desktop();
    desktop.SetRestackDelay(50);
    // Another mascot above this one, now hidden: it was shown after this one and hid since.
    test::RecordingHandler aboveHandler(desktop);
    std::unique_ptr<Window> above = desktop.CreateMascotWindow(
        WindowParams{kMascotWindowTitle, kMascotWindowClass, Rect{0, 0, 112, 160}, false}, aboveHandler);
    aboveHandler.window = above.get();
    above->PlaceTopMost({700, 100}, true);
    m.RunUntil(200);
    above->Hide();
    // Below it: a hidden mascot, a visible one, and a window of the same title in another class.
    const WindowId hiddenBelow = desktop.AddWindow({0, 0, 10, 10}, kMascotWindowTitle, kMascotWindowClass, false);
    const WindowId visibleBelow = desktop.AddWindow({0, 0, 10, 10}, kMascotWindowTitle, kMascotWindowClass);
    const WindowId otherClass = desktop.AddWindow({0, 0, 10, 10}, kMascotWindowTitle, "Other");
    ASSERT_EQ(desktop.TopWindow(), above->Id());

    desktop.PostCommand(m.Id(), ID_CLOSE_ALL);
    m.RunUntil(210);  // before the sender's raise shows
    std::vector<WindowId> closed;
    for (const SimEvent& e : m.Events(SimEvent::Kind::PostClose))
        closed.push_back(e.window);
    EXPECT_EQ(closed, (std::vector<WindowId>{above->Id(), visibleBelow, hiddenBelow, m.Id()}));
    EXPECT_TRUE(above->IsDestroyed());
    EXPECT_EQ(aboveHandler.calls.back(), "200 close");
    EXPECT_FALSE(desktop.Exists(hiddenBelow));
    EXPECT_FALSE(desktop.Exists(visibleBelow));
    EXPECT_TRUE(desktop.Exists(otherClass));
    EXPECT_TRUE(desktop.MainWindowDestroyed());
    EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 0);
}

}  // namespace
}  // namespace mascot
