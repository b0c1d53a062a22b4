// What the X11 program makes of GNOME Shell's window report (ReportedDesktop, ToScreen), and the
// reading and writing of GNOME's extension setting (GnomeExtension.h).
#include <gtest/gtest.h>

#include "backends/linux/GnomeExtension.h"
#include "backends/x11/ReportedDesktop.h"

namespace mascot {
namespace {

// Reported windows and panels carry this bit in their ids, so the same number without it (as at
// 695) names an X11 window, not a reported one.
constexpr uint64_t kReported = ReportedDesktop::kReportedBit;

// Every helper window is visible, has class "class" and a title built from its id; the pid
// defaults to 0.
SnapshotWindow Window(uint64_t id, Rect frame, int64_t pid = 0) {
    SnapshotWindow window;
    window.id = id;
    window.title = "window " + std::to_string(id);
    window.appClass = "class";
    window.frame = frame;
    window.visible = true;
    window.pid = pid;
    return window;
}

// Two monitors side by side, a top bar on the first, two windows and the focus on the second.
DesktopSnapshot TwoMonitors() {
    DesktopSnapshot snapshot;
    // Each output is a name, its full rectangle and its usable part, as left, top, right, bottom.
    // The first output's usable part starts at y 32, under the 32-pixel top bar.
    snapshot.outputs = {{"monitor-0", {0, 0, 1280, 800}, {0, 32, 1280, 800}},
                        {"monitor-1", {1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}};
    // The first panel is 1280 by 32 and the second 20 by 24, so the first is the larger.
    snapshot.panels = {{0, 0, 1280, 32}, {1280, 1000, 1300, 1024}};
    snapshot.windows = {Window(7, {100, 100, 500, 400}, 4242), Window(9, {1400, 50, 1900, 600}, 17)};
    // An index into `windows`: 1 is window 9, whose pid 17 is not the one the tests pass to
    // Foreground.
    snapshot.focused = 1;
    return snapshot;
}

TEST(ReportedDesktopTest, ForegroundIsTheFocusedWindowOrTheMascotForOneOfItsOwn) {
    const WindowId self(0x1200005);
    DesktopSnapshot snapshot = TwoMonitors();
    // The first argument is compared with the focused window's pid. With focus on index 0, window
    // 7 of pid 4242, the answer is `self` instead of the reported id.
    EXPECT_EQ(ReportedDesktop(snapshot).Foreground(4242, self), WindowId(kReported | 9));
    snapshot.focused = 0;
    EXPECT_EQ(ReportedDesktop(snapshot).Foreground(4242, self), self) << "a dialog of the mascot's own";
    snapshot.focused.reset();
    EXPECT_EQ(ReportedDesktop(snapshot).Foreground(4242, self), WindowId());
    snapshot.focused = 5;
    // Two windows, so index 5 matches nothing and yields an empty id.
    EXPECT_EQ(ReportedDesktop(snapshot).Foreground(4242, self), WindowId()) << "an index past the windows";
}

TEST(ReportedDesktopTest, WindowsAndPanelsAreFoundByTheirOwnIdsOnly) {
    const ReportedDesktop desktop(TwoMonitors());
    EXPECT_EQ(desktop.WindowRect(WindowId(kReported | 7)), (Rect{100, 100, 500, 400}));
    EXPECT_EQ(desktop.WindowRect(WindowId(7)), std::nullopt) << "an X11 window with the same number";
    EXPECT_EQ(desktop.WindowRect(WindowId(kReported | 8)), std::nullopt);
    const WindowId taskbar = desktop.Taskbar();
    EXPECT_TRUE(ReportedDesktop::IsReported(taskbar));
    EXPECT_EQ(desktop.WindowRect(taskbar), (Rect{0, 0, 1280, 32})) << "the larger of the two panels";
    ASSERT_NE(desktop.Find(taskbar), nullptr);
    EXPECT_TRUE(desktop.Find(taskbar)->visible);
    // Panel ids are kPanelBit plus the panel's index; without kReported they are not found.
    EXPECT_EQ(desktop.Find(WindowId(ReportedDesktop::kPanelBit | 1)), nullptr) << "a panel id without the mark";
    EXPECT_EQ(desktop.Find(WindowId(kReported | ReportedDesktop::kPanelBit | 9)), nullptr) << "a panel past the list";
    EXPECT_EQ(ReportedDesktop(DesktopSnapshot{}).Taskbar(), WindowId());
}

TEST(ReportedDesktopTest, OrderIsTheWindowsTopFirstThenThePanels) {
    const ReportedDesktop desktop(TwoMonitors());
    const std::vector<WindowId> order = desktop.Order();
    // Two windows plus two panels.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], WindowId(kReported | 7));
    EXPECT_EQ(order[1], WindowId(kReported | 9));
    // The taskbar, the larger panel, comes first among the panels.
    EXPECT_EQ(order[2], desktop.Taskbar());
}

TEST(ReportedDesktopTest, WorkAreaIsTheUsablePartOfTheOutputUnderTheWindow) {
    const ReportedDesktop desktop(TwoMonitors());
    struct Case {
        const char* name;
        Rect window;
        Rect expected;
    } cases[] = {
        {"on the first", {100, 100, 500, 400}, {0, 32, 1280, 800}},
        {"mostly on the second", {1200, 100, 1700, 400}, {1280, 0, 2560, 1024}},
        {"below the first, nearest to it", {100, 900, 300, 950}, {0, 32, 1280, 800}},
        {"far right of the second", {3000, 10, 3100, 50}, {1280, 0, 2560, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop.WorkArea(c.window), c.expected);
    }
    EXPECT_EQ(ReportedDesktop(DesktopSnapshot{}).WorkArea({0, 0, 10, 10}), std::nullopt);
}

// The snapshot spans 2560 by 1024. Twice that scales every coordinate by 2, so 100 becomes 200.
// Scales that differ between x and y (5120 by 1024 gives 2 and 1), or a tiny screen, make ToScreen
// return false and leave the frames as they were. A zero size returns true and changes nothing.
TEST(ReportedDesktopTest, ToScreenMapsTheLayoutOntoTheXScreenByOneScale) {
    struct Case {
        const char* name;
        int32_t width, height;
        bool agrees;
        Rect frame;  // the first window's frame afterwards
    } cases[] = {
        {"same size", 2560, 1024, true, {100, 100, 500, 400}},
        {"twice the size", 5120, 2048, true, {200, 200, 1000, 800}},
        {"one and a half", 3840, 1536, true, {150, 150, 750, 600}},
        {"other proportions", 5120, 1024, false, {100, 100, 500, 400}},
        {"absurdly small", 256, 102, false, {100, 100, 500, 400}},
        {"no screen size", 0, 0, true, {100, 100, 500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopSnapshot snapshot = TwoMonitors();
        EXPECT_EQ(ToScreen(snapshot, c.width, c.height), c.agrees);
        EXPECT_EQ(snapshot.windows[0].frame, c.frame);
    }
    DesktopSnapshot scaled = TwoMonitors();
    ASSERT_TRUE(ToScreen(scaled, 5120, 2048));
    // The usable part {0, 32, 1280, 800} doubled.
    EXPECT_EQ(scaled.outputs[0].usable, (Rect{0, 64, 2560, 1600}));
    EXPECT_EQ(scaled.panels[0], (Rect{0, 0, 2560, 64}));
    DesktopSnapshot empty;
    EXPECT_TRUE(ToScreen(empty, 1280, 800)) << "nothing to map";
}

TEST(GnomeExtensionSettingTest, ReadsWhatGsettingsPrints) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        std::optional<List> expected;
    } cases[] = {
        {"['a@b', 'zupo-mascot']\n", List{"a@b", "zupo-mascot"}},
        {"@as []\n", List{}},
        {"[]", List{}},
        {"  [ 'x' ,\"y\" ]  ", List{"x", "y"}},
        {"['it\\'s', 'back\\\\slash']", List{"it's", "back\\slash"}},
        {"", std::nullopt},
        {"[", std::nullopt},
        {"['a'", std::nullopt},
        {"['a' 'b']", std::nullopt},
        {"['a',]", std::nullopt},
        {"[1]", std::nullopt},
        {"['a'] trailing", std::nullopt},
        {"['new\\nline']", std::nullopt},
        {"'a'", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStringList(c.text), c.expected);
    }
}

// Apostrophes, backslashes and double quotes must survive FormatStringList followed by
// ParseStringList unchanged.
TEST(GnomeExtensionSettingTest, WritesWhatItReadsBack) {
    const std::vector<std::vector<std::string>> lists = {
        {}, {"zupo-mascot"}, {"a@b.c", "it's", "back\\slash", "\"quoted\""}};
    for (const auto& list : lists) {
        const std::string text = FormatStringList(list);
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseStringList(text), list);
    }
}

}  // namespace
}  // namespace mascot
