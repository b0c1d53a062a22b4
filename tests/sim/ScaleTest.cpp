// A mascot drawn larger: the window, its place on the target, the picture, the shape, the text
// and the cursor the script reads, at each factor; and the factor chosen from the setting and the
// screen.
#include <gtest/gtest.h>

#include "render/Scale.h"
#include "res/DialogTemplates.h"
#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::kFrameHeight;
using test::kFrameWidth;
using test::MascotSim;

constexpr std::string_view kStill =
    "Name \"still\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\nloop:\n Draw 0\n Draw 1\n Wait 1000\n"
    " Goto loop\n";

// Whether the settings file holds `line`, as the program wrote it or kept it from the user.
bool HasLine(const std::string& file, const std::string& line) {
    return file.find(line + "\r\n") != std::string::npos || file.find(line + "\n") != std::string::npos;
}

void StartAtScale(MascotSim& m, std::string_view pattern, int scale) {
    m.dir.Write("savedata.dat", "[Mascot-TEST]\nScale=" + std::to_string(scale) + "\n");
    m.Embed({pattern});
    m.AddEditor();  // 200..612, top 300; the default position is 90 %
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
}

TEST(ScaleTest, TheWindowAndItsPlaceAtEachFactor) {
    const struct {
        int scale;
        Rect window;
    } cases[] = {
        // x = 200 + max(0, 412 - 112 f) * 90 / 100, y = 300 - 117 f
        {1, {470, 183, 470 + 112, 183 + 160}},
        {2, {369, 66, 369 + 224, 66 + 320}},
        {3, {268, -51, 268 + 336, -51 + 480}},
        // Wider than the target: no room to slide, the mascot starts at its left edge.
        {4, {200, -168, 200 + 448, -168 + 640}},
    };
    for (const auto& c : cases) {
        MascotSim m;
        StartAtScale(m, kStill, c.scale);
        EXPECT_EQ(m.Frame()->Tracker().Scale(), c.scale);
        EXPECT_TRUE(m.Wnd()->IsVisible()) << c.scale;
        EXPECT_EQ(m.Wnd()->ScreenRect(), c.window) << c.scale;
        // The script's own numbers stay in frame pixels.
        EXPECT_EQ(m.Frame()->Tracker().Height(), 117) << c.scale;
        // The target moves: the mascot follows it by the same formula.
        m.Desktop().MoveWindow(m.Desktop().ForegroundWindow(), Rect{240, 310, 652, 810});
        m.RunUntil(300);
        EXPECT_EQ(m.Wnd()->ScreenRect().left, c.window.left + 40) << c.scale;
        EXPECT_EQ(m.Wnd()->ScreenRect().top, c.window.top + 10) << c.scale;
        m.Finish();
        EXPECT_TRUE(HasLine(m.SettingsFile(), "Scale=" + std::to_string(c.scale))) << m.SettingsFile();
    }
}

TEST(ScaleTest, ThePictureIsTheFrameWithEveryPixelASquareAndTheShapeMatchesIt) {
    MascotSim m;
    StartAtScale(m, kStill, 3);
    const Surface& frame = *m.Frame()->BackBuffer();
    ASSERT_EQ(frame.Width(), kFrameWidth);
    ASSERT_TRUE(m.Wnd()->LastFrame());
    const Surface& shown = *m.Wnd()->LastFrame();
    ASSERT_EQ(shown.Width(), kFrameWidth * 3);
    ASSERT_EQ(shown.Height(), kFrameHeight * 3);
    int wrong = 0;
    for (int32_t y = 0; y < shown.Height(); ++y)
        for (int32_t x = 0; x < shown.Width(); ++x)
            wrong += shown.Pixel(x, y) != frame.Pixel(x / 3, y / 3);
    EXPECT_EQ(wrong, 0);
    // The overlay (frame 1, at 48,48) is in the picture, enlarged.
    EXPECT_EQ(shown.Pixel(48 * 3, 48 * 3), frame.Pixel(48, 48));
    EXPECT_NE(frame.Pixel(48, 48), frame.Pixel(47, 47));
    // The mask's upper half, three times as large.
    ASSERT_TRUE(m.Wnd()->Shape());
    EXPECT_EQ(m.Wnd()->Shape()->Rects(), (std::vector<Rect>{{0, 240, 336, 480}}));
}

TEST(ScaleTest, TextIsDrawnAtTheLargerSizeNotEnlarged) {
    MascotSim m;
    StartAtScale(m, "Name \"t\"\n Font 12, \"Gothic\"\n Text 10, 20, \"hi\"\n Wait 9000\n", 2);
    const auto fonts = m.Events(SimEvent::Kind::Font);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].a, 12);
    EXPECT_EQ(fonts[1].a, 24);
    const auto texts = m.Events(SimEvent::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(std::make_pair(texts[1].a, texts[1].b), std::make_pair(int64_t{20}, int64_t{40}));
    // The simulated renderer draws one ink column per cell: in a 24-pixel font the cell is 12
    // wide, so the ink of "h" (104 % 12 = 8) lies at x = 20 + 8; an enlarged 12-pixel "h"
    // (104 % 6 = 2) would have it at 20 + 4 and 20 + 5.
    const Surface& shown = *m.Frame()->ScreenBuffer();
    EXPECT_EQ(shown.Pixel(28, 45), 0x000000u);
    EXPECT_EQ(shown.Pixel(24, 45), 0xFFFFFFu);
    EXPECT_EQ(m.Frame()->BackBuffer()->Pixel(12, 25), 0x000000u);
}

TEST(ScaleTest, TheScriptReadsTheCursorInFramePixels) {
    MascotSim m;
    StartAtScale(m,
                 "Name \"c\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\n Wait 200\n"
                 " Let v1, cursor.x\n Let v2, cursor.y\n Wait 200\n Let v3, cursor.x\n Let v4, cursor.y\n"
                 " Wait 9000\n",
                 2);
    // The window is at (369, 66), 224 x 320.
    m.Desktop().SetCursor(Point{369 + 51, 66 + 99});
    m.RunUntil(250);
    EXPECT_EQ(m.Frame()->Script().m_vars[1], 25);
    EXPECT_EQ(m.Frame()->Script().m_vars[2], 49);
    // Left of and above the window: the frame pixel under it is -1 and -2.
    m.Desktop().SetCursor(Point{369 - 1, 66 - 3});
    m.RunUntil(450);
    EXPECT_EQ(m.Frame()->Script().m_vars[3], 0xFFFF);
    EXPECT_EQ(m.Frame()->Script().m_vars[4], 0xFFFE);
}

TEST(ScaleTest, TheSettingForcesAFactorAndZeroFollowsTheScreen) {
    const struct {
        const char* setting;  // the line in the settings file, or none
        double screen;
        int expected;
    } cases[] = {
        {nullptr, 1.0, 1},   {nullptr, 2.0, 2},  {"Scale=0", 1.75, 2}, {"Scale=0", 1.5, 1},
        {"Scale=0", 3.0, 3}, {"Scale=1", 2.0, 1}, {"Scale=4", 1.0, 4}, {"Scale=9", 2.0, 2},
        {"Scale=-2", 1.0, 1},
    };
    for (const auto& c : cases) {
        MascotSim m;
        m.Desktop().SetScreens({SimScreen{Rect{0, 0, 1280, 800}, Rect{0, 0, 1280, 760}, c.screen}});
        if (c.setting)
            m.dir.Write("savedata.dat", std::string("[Mascot-TEST]\n") + c.setting + "\n");
        m.Embed({kStill});
        m.AddEditor();
        ASSERT_TRUE(m.Start());
        const std::string what = std::string(c.setting ? c.setting : "none") + " on " + std::to_string(c.screen);
        EXPECT_EQ(m.Frame()->Tracker().Scale(), c.expected) << what;
        EXPECT_EQ(m.Wnd()->ScreenRect().Width(), kFrameWidth * c.expected) << what;
        m.Finish();
        // A value only a hand-edited file holds is kept as it is.
        const std::string kept = c.setting ? std::string(c.setting) : "Scale=0";
        EXPECT_TRUE(HasLine(m.SettingsFile(), kept)) << m.SettingsFile();
    }
}

TEST(ScaleTest, ANewFactorFromTheSettingsDialogTakesEffectAtOnce) {
    MascotSim m;
    StartAtScale(m, "Name \"t\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\n Draw 0\n Draw 1\n"
                    " Font 12, \"Gothic\"\nloop:\n Wait 1000\n Goto loop\n",
                 1);
    ASSERT_EQ(m.Wnd()->ScreenRect(), (Rect{470, 183, 582, 343}));
    m.sim->ui.ScriptDialog({DialogAction::Type(kIdcScaleEdit, "2"), DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(200);
    EXPECT_EQ(m.Frame()->Tracker().Scale(), 2);
    // Twice the size, placed by the formula at once.
    EXPECT_EQ(m.Wnd()->ScreenRect(), (Rect{369, 66, 369 + 224, 66 + 320}));
    EXPECT_TRUE(m.Wnd()->IsVisible());
    ASSERT_TRUE(m.Wnd()->Shape());
    EXPECT_EQ(m.Wnd()->Shape()->Rects(), (std::vector<Rect>{{0, 160, 224, 320}}));
    const Surface& frame = *m.Frame()->BackBuffer();
    ASSERT_TRUE(m.Wnd()->LastFrame());
    const Surface& shown = *m.Wnd()->LastFrame();
    ASSERT_EQ(shown.Width(), 224);
    EXPECT_EQ(shown.Pixel(48 * 2 + 1, 48 * 2 + 1), frame.Pixel(48, 48));
    EXPECT_EQ(shown.Pixel(223, 319), frame.Pixel(111, 159));
    // The script's font is made again at the new size for the text still to come (and once more
    // as OK restarts the pattern, which makes its font again).
    const auto fonts = m.Events(SimEvent::Kind::Font);
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[1].a, 24);
    EXPECT_EQ(fonts[3].a, 24);

    // Back to 1: the screen buffer goes, the window is the frame's size again.
    m.sim->ui.ScriptDialog({DialogAction::Type(kIdcScaleEdit, "1"), DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(400);
    EXPECT_EQ(m.Wnd()->ScreenRect(), (Rect{470, 183, 582, 343}));
    EXPECT_EQ(m.Frame()->ScreenBuffer(), m.Frame()->BackBuffer());
    EXPECT_EQ(m.Wnd()->Shape()->Rects(), (std::vector<Rect>{{0, 80, 112, 160}}));
    // Unchanged: no resize at all.
    const size_t resizes = m.Events(SimEvent::Kind::Resize).size();
    EXPECT_EQ(resizes, 2u);
    m.sim->ui.ScriptDialog({DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(600);
    EXPECT_EQ(m.Events(SimEvent::Kind::Resize).size(), resizes);
}

}  // namespace
}  // namespace mascot
