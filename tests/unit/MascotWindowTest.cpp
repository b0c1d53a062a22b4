#include <gtest/gtest.h>

#include "app/MascotWindow.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "support/RecordingHandler.h"

namespace mascot {
namespace {

// The parts of the mascot hold the window from before it is made: until then it is not there,
// answers as a destroyed window does and asks the desktop for nothing; once made it is the
// platform window, and once that is destroyed it is not there again.
TEST(MascotWindowTest, IsNotThereUntilMadeAndAfterItIsDestroyed) {
    SimClock clock;
    SimDesktop desktop(clock);
    test::RecordingHandler handler(desktop);
    MascotWindow window;

    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_EQ(window.Platform(), nullptr);
    EXPECT_EQ(window.Id(), WindowId());
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.ScreenToClient({5, 6}), (Point{5, 6}));
    window.SetTimer(kTimerScript, 50);
    window.PlaceTopMost({10, 20}, true);
    window.PostClose();
    window.Destroy();
    desktop.RunFor(100);
    EXPECT_TRUE(desktop.Log().Events().empty());
    EXPECT_TRUE(desktop.ZOrder().empty());

    ASSERT_TRUE(window.Create(
        desktop, WindowParams{kMascotWindowTitle, kMascotWindowClass, Rect{0, 0, 112, 160}, true}, handler));
    handler.window = window.Platform();
    const WindowId id = window.Id();
    EXPECT_EQ(desktop.ZOrder(), std::vector<WindowId>{id});
    EXPECT_EQ(desktop.WindowTitle(id), kMascotWindowTitle);
    EXPECT_FALSE(window.IsDestroyed());
    window.PlaceTopMost({10, 20}, true);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.ScreenRect(), (Rect{10, 20, 122, 180}));
    EXPECT_EQ(window.ScreenToClient({15, 26}), (Point{5, 6}));

    window.Destroy();
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_EQ(window.Id(), id);
    EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 0);
}

}  // namespace
}  // namespace mascot
