/*
 * Runs scripted mascots in the MascotSim harness and checks what script instructions do on the
 * simulated desktop: height changes, positioning, wait timers, palettes, window shapes, text,
 * settings and launched programs. Each test embeds a script, usually adds an editor window for the
 * mascot to sit against, starts the mascot, and then advances simulated time with RunUntil. It
 * then checks the window, the frame's tracker and script variables, and the event log. Events are
 * picked by kind, and From also picks them by time, so a check can skip the moves made while the
 * mascot was first placed.
 */
#include <gtest/gtest.h>

#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::MascotSim;

// Keeps only the events at time t or later, so From(moves, 101) drops everything logged during
// start-up; the vector is taken by value, and the caller's copy is left as it was.
std::vector<SimEvent> From(std::vector<SimEvent> events, uint64_t t) {
    std::erase_if(events, [t](const SimEvent& e) { return e.time < t; });
    return events;
}

// Sets height 117 at time 0, sets the same height again at 1000, and lowers it to 80 at 2000, then
// idles; each SetHeight test below looks at one of these steps.
constexpr std::string_view kRiseThenLower =
    "Name \"h\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\n Wait 1000\n SetHeight 117\n Wait 1000\n"
    " SetHeight 80\nloop:\n Wait 1000\n Goto loop\n";

TEST(EffectsTest, SetHeightWithTheSameHeightDoesNothing) {
    MascotSim m;
    m.Embed({kRiseThenLower});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(1500);
    EXPECT_TRUE(m.Wnd()->IsVisible());
    EXPECT_TRUE(m.Events(SimEvent::Kind::Hide).empty());
    // No move at or after 101 means the repeated SetHeight 117 at 1000 did not place the window
    // again.
    EXPECT_TRUE(From(m.Events(SimEvent::Kind::Move), 101).empty());
}

TEST(EffectsTest, SetHeightHidesThenMovesAgainstTheForegroundWindowWithoutShowing) {
    MascotSim m;
    m.Embed({kRiseThenLower});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.Frame()->Tracker().SetTracking(true);
    m.RunUntil(1999);
    // Tracking was on up to 1999 so the mascot was placed normally before the height change at
    // 2000.
    m.Frame()->Tracker().SetTracking(false);  // no pass shows it again before we look
    m.RunUntil(2000);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    ASSERT_EQ(From(m.Events(SimEvent::Kind::Move), 2000).size(), 1u);
    // The new top is the target's edge at 300 less the new height 80, so 220.
    EXPECT_EQ(From(m.Events(SimEvent::Kind::Move), 2000)[0].b, 300 - 80);
    // 183 is 300 - 117, the top for the earlier height, so the move made while hidden did not
    // update the recorded placement.
    EXPECT_EQ(m.Frame()->Tracker().LastPlacement().y, 183);  // nothing remembered
    m.Frame()->Tracker().SetTracking(true);
    m.RunUntil(2100);
    EXPECT_TRUE(m.Wnd()->IsVisible());
}

TEST(EffectsTest, SetHeightWhileTheMascotIsTheForegroundWindowHidesWithoutMoving) {
    MascotSim m;
    m.Embed({kRiseThenLower});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(1500);
    // Making the mascot itself the foreground window at 1500 leaves the tracker no other window to
    // sit against at 2000.
    m.Desktop().SetForeground(m.Id());
    m.RunUntil(2500);
    EXPECT_FALSE(m.Wnd()->IsVisible());
    EXPECT_TRUE(From(m.Events(SimEvent::Kind::Move), 101).empty());
    // The height is still recorded as 80 even though the window neither moved nor showed.
    EXPECT_EQ(m.Frame()->Tracker().Height(), 80);
}

TEST(EffectsTest, SetHeightWhileTheButtonIsHeldMovesWithoutHiding) {
    MascotSim m;
    m.Embed({kRiseThenLower});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    // The press at 1900 is still held when SetHeight 80 runs at 2000.
    m.Desktop().ScheduleAt(1900, [&] { m.Desktop().LeftPress(m.Id(), {10, 10}); });
    m.RunUntil(2000);
    EXPECT_TRUE(m.Wnd()->IsVisible());
    EXPECT_TRUE(m.Events(SimEvent::Kind::Hide).empty());
    EXPECT_EQ(m.Wnd()->ScreenRect().top, 220);
}

TEST(EffectsTest, SetHeightWithoutAForegroundWindowUsesTheLastTargetsEdges) {
    MascotSim m;
    m.Embed({kRiseThenLower});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(1500);
    m.Frame()->Tracker().SetTracking(false);
    // A default WindowId means there is no foreground window, so placement falls back to the edges
    // of the last target.
    m.Desktop().SetForeground(WindowId());
    m.RunUntil(2000);
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 470);
    EXPECT_EQ(m.Wnd()->ScreenRect().top, 300 - 80);
}

TEST(EffectsTest, SetPositionClampsTracksAndHaltsUntilAClick) {
    struct Case {
        const char* operand;
        int32_t position;
        int32_t x;
    };
    // v1 holds 0 - 1 = -1 when SetPosition runs and, like 150, comes out as position 100; from
    // position 30 to 100 the left edge moves from 290 to 500, 3 pixels per step.
    const Case cases[] = {{"150", 100, 500}, {"v1", 100, 500}, {"30", 30, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        MascotSim m;
        m.Embed({std::string("Name \"p\"\n SetHeight 117\n OnClick again\n Let v1, 0\n Sub v1, 1\n Wait 200\n"
                             " SetPosition ") +
                 c.operand + "\n Draw 1\n Wait 10\nagain:\n Let v5, 7\n Wait 10000\n"});
        m.AddEditor();
        ASSERT_TRUE(m.Start());
        m.RunUntil(1000);
        EXPECT_EQ(m.Frame()->Tracker().Position(), c.position);
        EXPECT_EQ(m.Wnd()->ScreenRect().left, c.x);
        EXPECT_EQ(m.Frame()->LastRunEnd(), RunEnd::SetPosition);
        EXPECT_FALSE(m.Frame()->Script().m_bTimerArmed);
        // Halted: the last arming of the script timer was the wait before SetPosition.
        const auto armed = m.Events(SimEvent::Kind::SetTimer);
        // The script timer is armed at time 0 for the Wait 200; an arming at any later time would
        // mean the script ran on after SetPosition.
        EXPECT_TRUE(std::none_of(armed.begin(), armed.end(),
                                 [](const SimEvent& e) { return e.a == kTimerScript && e.time > 0; }));
        // The click runs the OnClick label, which sets v5 to 7 and arms the timer again with Wait
        // 10000.
        m.Desktop().LeftPress(m.Id(), {5, 5});
        EXPECT_EQ(m.Frame()->Script().m_vars[5], 7);
        EXPECT_TRUE(m.Frame()->Script().m_bTimerArmed);
    }
}

// A wait shorter than 10 ms waits 10 ms: the window never asks the platform for a shorter
// timer, which would keep a real event loop spinning. Longer waits are left as they are.
TEST(EffectsTest, WaitsShorterThanTenMillisecondsWaitTen) {
    MascotSim m;
    m.Embed({"Name \"fast\"\nloop:\n Draw 0\n Wait 0\n Draw 1\n Wait 3\n Draw 0\n Wait 25\n Goto loop\n"});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
    std::vector<int64_t> periods;
    std::vector<uint64_t> fired;
    for (const SimEvent& e : m.Events(SimEvent::Kind::SetTimer))
        if (e.a == kTimerScript)
            periods.push_back(e.b);
    for (const SimEvent& e : m.Events(SimEvent::Kind::TimerFired))
        if (e.a == kTimerScript)
            fired.push_back(e.time);
    // The three waits 0, 3 and 25 become 10, 10 and 25 in each pass of the loop; the eighth arming
    // comes from the timer that fires at 100.
    EXPECT_EQ(periods, (std::vector<int64_t>{10, 10, 25, 10, 10, 25, 10, 10}));
    // Each firing adds the period just armed to the previous time: 0+10=10, +10=20, +25=45,
    // +10=55, +10=65, +25=90, +10=100.
    EXPECT_EQ(fired, (std::vector<uint64_t>{10, 20, 45, 55, 65, 90, 100}));
}

TEST(EffectsTest, TwentyFourBitFramesPaintWithoutAPalette) {
    MascotSim m;
    m.Embed({"Name \"rgb\"\n SetHeight 117\n Palette 'b', 3\n Draw 3\n Wait 50\n Palette 'a', 0\n Wait 5000\n"});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(m.Frame()->CurrentPalette(), nullptr);
    m.RunUntil(100);
    ASSERT_TRUE(m.Wnd()->LastFrame().has_value());
    EXPECT_EQ(m.Wnd()->LastFrame()->Pixel(0, 0), 0x336699u);
    // Pixels (0, 0) and (111, 159) are opposite corners of the 112 by 160 frame, so the whole
    // image carries the one colour.
    EXPECT_EQ(m.Wnd()->LastFrame()->Pixel(111, 159), 0x336699u);
    EXPECT_FALSE(m.Wnd()->LastPalette().has_value());
}

TEST(EffectsTest, EightBitFramesKeepThePaletteOfFrameZeroAndPaintIt) {
    MascotSim m;
    m.Embed({"Name \"pal\"\n SetHeight 117\n Draw 0\n Draw 1\n Wait 50\n Wait 5000\n"});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    ASSERT_NE(m.Frame()->CurrentPalette(), nullptr);
    // The palette is read from frame 0 while Start runs, before any time passes.
    EXPECT_EQ(m.Frame()->CurrentPalette()->entries.size(), 256u);
    m.RunUntil(100);
    const Surface& frame = *m.Wnd()->LastFrame();
    // Row 10 has colour 1 of the palette; the overlay at (48, 48) has colour 200.
    EXPECT_EQ(frame.Pixel(0, 10), 0x01FE00u);
    EXPECT_EQ(frame.Pixel(48, 48), Rgb(200, 55, 100));
    EXPECT_EQ(frame.Pixel(47, 48), Rgb(4, 251, 2));
    ASSERT_TRUE(m.Wnd()->LastPalette().has_value());
    EXPECT_EQ(m.Wnd()->LastPalette()->entries.size(), 256u);
}

// A Palette instruction replaces the palette every later paint is given: another image's colour
// table, then none for a true-colour image.
TEST(EffectsTest, ThePaletteInstructionChangesThePalettePaintedFromThenOn) {
    MascotSim m;
    m.Embed(
        {"Name \"pal\"\n SetHeight 117\n Draw 0\n Wait 500\n Palette 'b', 2\n Wait 500\n"
         " Palette 'b', 3\n Wait 5000\n"});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(300);
    ASSERT_TRUE(m.Wnd()->LastPalette().has_value());
    EXPECT_EQ(m.Wnd()->LastPalette()->entries.size(), 256u);
    m.RunUntil(700);
    ASSERT_TRUE(m.Wnd()->LastPalette().has_value());
    // Image 'b', 2 has a two-entry colour table, which replaces the 256 entries from frame 0.
    EXPECT_EQ(m.Wnd()->LastPalette()->entries.size(), 2u);  // the mask's two colours
    m.RunUntil(1200);
    // Image 'b', 3 is true colour, so after the second Palette instruction paints get no palette
    // at all.
    EXPECT_FALSE(m.Wnd()->LastPalette().has_value());
    EXPECT_EQ(m.Frame()->CurrentPalette(), nullptr);
}

TEST(EffectsTest, ShapeComesFromTheMaskSlot) {
    MascotSim m;
    m.Embed({"Name \"s\"\n MakeShape 'b', 2\n Let v9, v0\n MakeShape 'a', 2\n SetShape v9\n Wait 9000\n"});
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.Wnd()->Shape().has_value());
    // Slot 0 holds the shape of image 'b', 2; the second MakeShape wrote its slot to v0 but
    // SetShape uses the first slot, kept in v9.
    EXPECT_EQ(m.Wnd()->Shape()->Rects(), (std::vector<Rect>{{0, 80, 112, 160}}));
    EXPECT_EQ(m.Frame()->Script().m_vars[0], 1);  // kind 'a' returned the next empty slot
    EXPECT_EQ(m.Frame()->Script().m_vars[9], 0);
}

TEST(EffectsTest, TextFontSettingsProfileAndLaunch) {
    MascotSim m;
    // The settings file gives Luck the value 1234, which ReadSetting must return in place of its
    // default of 7.
    m.dir.Write("savedata.dat", "[Mascot-TEST]\nLuck=1234\n");
    m.Embed({"Name \"t\"\n Font 12, \"Gothic\"\n Text 10, 20, \"hi\"\n ReadSetting \"Luck\", v3, 7\n"
             " ReadSetting \"Missing\", v4, 7\n WriteProfile \"Luck\", 99\n ReadSetting \"Luck\", v5, 7\n"
             " Launch \"notepad.exe a.txt\"\n Wait 50\n Text 0, 0, \"x\"\n Wait 9000\n"});
    ASSERT_TRUE(m.Start());
    m.RunUntil(60);
    const auto fonts = m.Events(SimEvent::Kind::Font);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].a, 12);
    // Field a of the font event carries the size 12 from the script, and field b is 700.
    EXPECT_EQ(fonts[0].b, 700);
    EXPECT_EQ(fonts[0].text, "Gothic");
    const auto texts = m.Events(SimEvent::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "hi");
    EXPECT_EQ(texts[0].a, 10);
    EXPECT_EQ(texts[0].b, 20);
    // Black on white in the back buffer, in the script's 12-pixel font (6-pixel cells).
    EXPECT_EQ(m.Frame()->BackBuffer()->Pixel(10, 20), 0xFFFFFFu);
    EXPECT_EQ(m.Frame()->Script().m_vars[3], 1234);
    EXPECT_EQ(m.Frame()->Script().m_vars[4], 7);
    EXPECT_EQ(m.Frame()->Script().m_vars[5], 1234);  // the profile is not the settings file
    // WriteProfile stores into the profile under the Tester section, and the later ReadSetting
    // still reads the file's 1234.
    EXPECT_EQ(m.sim->profile.Value("Tester", "Luck"), 99);
    // The launcher records the whole command line as one string, arguments included.
    EXPECT_EQ(m.sim->launcher.Launched(), (std::vector<std::string>{"notepad.exe a.txt"}));
}

}  // namespace
}  // namespace mascot
