// What the X11 desktop reads from the display, as plain rules: the scale factor the desktop sets in
// the X resources, and each monitor's work area from the panels on it.
#include <gtest/gtest.h>

#include "backends/x11/X11Desktop.h"

namespace mascot {
namespace {

TEST(ScreenScaleTest, XftDpiOverNinetySix) {
    const struct {
        const char* resources;
        double scale;
    } cases[] = {
        {"", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xcursor.size:\t48\nXft.dpi:\t144\nXft.antialias:\t1\n", 1.5},
        {"Xft.dpi: 288", 3},
        {"Xft.dpi:\t120.5\n", 120.5 / 96},
        // The last one counts; broken or absurd values change nothing.
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2},
        {"Xft.dpi:\t192\nXft.dpi:\tlarge\n", 2},
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\t-192\n", 1},
        {"Xft.dpi:\t1e9\n", 1},
        {"Xft.dpi:\n", 1},
        {"Xft.dpix:\t192\n", 1},
        {"*dpi:\t192\n", 1},
        {" Xft.dpi:\t192\n", 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ScreenScaleFromResources(c.resources), c.scale) << c.resources;
}

TEST(MonitorWorkAreaTest, ThePanelsAlongAMonitorsEdgesAndNoOthers) {
    const Rect top{0, 0, 1280, 800};
    const Rect portrait{1280, 0, 2080, 1280};
    const struct {
        const char* what;
        Rect monitor;
        std::vector<Rect> panels;
        Rect work;
    } cases[] = {
        {"no panel", top, {}, top},
        {"a panel at the top", top, {{0, 0, 1280, 32}}, {0, 32, 1280, 800}},
        {"a panel at the bottom", top, {{0, 768, 1280, 800}}, {0, 0, 1280, 768}},
        {"a dock on the left", top, {{0, 100, 48, 700}}, {48, 0, 1280, 800}},
        {"a dock on the right", top, {{1232, 0, 1280, 800}}, {0, 0, 1232, 800}},
        {"a panel on another monitor", portrait, {{0, 0, 1280, 32}}, portrait},
        // A panel along the whole screen's top lies on this monitor's top for its part.
        {"a panel across two monitors", portrait, {{0, 0, 2080, 32}}, {1280, 32, 2080, 1280}},
        {"a floating panel", top, {{400, 300, 800, 340}}, top},
        {"panels on two edges", top, {{0, 0, 1280, 24}, {0, 770, 1280, 800}, {0, 0, 30, 800}},
         {30, 24, 1280, 770}},
        // Nothing left: the monitor itself, not an empty area.
        {"a panel over all of it", top, {{0, 0, 1280, 800}}, top},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonitorWorkArea(c.monitor, c.panels), c.work) << c.what;
}

TEST(ChooseTaskbarTest, ThePanelOfTheMonitorTheMascotIsOnElseTheLargest) {
    const std::vector<Rect> screens{{0, 0, 1280, 800}, {1280, 0, 2560, 1024}};
    const Rect large{0, 760, 1280, 800};      // 1280 x 40 on the first monitor
    const Rect small{1280, 994, 2560, 1024};  // 1280 x 30 on the second
    const Rect floating{300, 300, 700, 340};  // on no edge
    const struct {
        const char* what;
        std::vector<Rect> panels;
        Rect mascot;
        std::optional<size_t> chosen;
    } cases[] = {
        {"no panel", {}, {100, 100, 200, 200}, std::nullopt},
        {"one panel, the mascot elsewhere", {small}, {100, 100, 200, 200}, 0},
        {"the mascot on the second monitor", {large, small}, {1500, 500, 1612, 660}, 1},
        {"the mascot on the first monitor", {large, small}, {100, 100, 212, 260}, 0},
        {"mostly on the second monitor", {large, small}, {1250, 100, 1362, 260}, 1},
        {"mostly on the first monitor", {large, small}, {1200, 100, 1312, 260}, 0},
        {"the mascot on no monitor: the largest", {small, large}, {-500, -500, -388, -340}, 1},
        {"never placed yet: the largest", {small, large}, {}, 1},
        {"a floating panel is no taskbar", {floating}, {100, 100, 212, 260}, std::nullopt},
        {"a floating panel on the mascot's monitor loses to an edge one elsewhere", {floating, small},
         {100, 100, 212, 260}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTaskbar(c.panels, screens, c.mascot), c.chosen) << c.what;
}

}  // namespace
}  // namespace mascot
