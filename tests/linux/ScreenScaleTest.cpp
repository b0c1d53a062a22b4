// The display's scale factor as the desktop sets it in the X resources.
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

}  // namespace
}  // namespace mascot
