/*
 * Checks how MascotInput turns presses, moves and releases on the mascot window into click-handler
 * runs and drags. Each case gets a fresh MouseOnMascot, so no state carries over. The case replays
 * its steps, then checks the runs asked for, the script's program counter, the move loops started,
 * the tracker's percentage, the drag being disarmed and tracking being back on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/MascotInput.h"
#include "app/MascotTracker.h"
#include "app/MascotWindow.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "data/MascotData.h"
#include "script/ScriptState.h"
#include "support/FixedAppSettings.h"
#include "support/RecordingHandler.h"

namespace mascot {
namespace {

// The mouse on a mascot 112 wide that rides at 20 % on an editor whose edge has 300 pixels of
// slack; every move loop carries the cursor 150 pixels to the right.
struct MouseOnMascot {
    SimClock clock;
    SimDesktop desktop{clock};
    test::RecordingHandler handler{desktop};
    MascotWindow window;
    test::FixedAppSettings settings;
    MascotTracker tracker{window, desktop, settings};
    ScriptState script;
    // Default-constructed, so the input works against an empty container in these cases.
    MascotData data;
    MascotObserver trace;
    MascotInput input{window, desktop, tracker, script, data, trace};

    MouseOnMascot() {
        window.Create(desktop,
                      WindowParams{kMascotWindowTitle, kMascotWindowClass, Rect{0, 0, 112, 160}, true},
                      handler);
        handler.window = window.Platform();
        // The editor is 412 wide and the mascot 112, so the slack is 300 and one 150-pixel move
        // loop adds 50 percent.
        desktop.SetForeground(desktop.AddWindow({200, 300, 612, 800}, "Editor", "EditorWnd"));
        tracker.SetFrameWidth(112);
        tracker.SetPositionPercent(20);
        tracker.SetTracking(true);
        // Four scripted loops are queued so that each drag has one to run; no case starts more
        // than two.
        for (int i = 0; i < 4; ++i)
            desktop.ScriptMoveLoop({10, Point{150, 0}});
    }
};

// A press asks for a run only when the pattern has a click handler, and arms the drag either
// way; the first move away from the press point, and only that one, drags.
TEST(MascotInputTest, PressesRunTheClickHandlerAndOnlyAMoveAwayFromThePressDrags) {
    enum class Act { Press, Move, Release };
    struct Step {
        Act act;
        Point at;
    };
    struct Case {
        const char* name;
        int32_t clickTarget;
        std::vector<Step> steps;
        // Counted from OnLButtonDown's return value, not from the script.
        int runs;      // presses that asked for a run
        size_t drags;  // move loops started
        // Expected percentage: 20 untouched, 70 after one drag, and 20 + 50 + 50 = 120 held at 100
        // after two.
        int32_t position;
    };
    const Point p{20, 20};
    const Case cases[] = {
        {"a press runs the click handler", 40, {{Act::Press, p}, {Act::Release, p}}, 1, 0, 20},
        {"without a handler a press runs nothing",
         kNoClickHandler,
         {{Act::Press, p}, {Act::Release, p}},
         0,
         0,
         20},
        {"a move onto the press point is no drag",
         kNoClickHandler,
         {{Act::Press, p}, {Act::Move, p}, {Act::Release, p}},
         0,
         0,
         20},
        {"one pixel away drags, once",
         kNoClickHandler,
         {{Act::Press, p}, {Act::Move, p}, {Act::Move, {21, 20}}, {Act::Move, {40, 25}}},
         0,
         1,
         70},
        {"a click handler does not stop the drag", 40, {{Act::Press, p}, {Act::Move, {20, 21}}}, 1, 1, 70},
        {"a release disarms the drag",
         40,
         {{Act::Press, p}, {Act::Release, p}, {Act::Move, {21, 20}}},
         1,
         0,
         20},
        {"a move without a press is no drag", kNoClickHandler, {{Act::Move, {21, 20}}}, 0, 0, 20},
        {"each press arms one drag",
         kNoClickHandler,
         {{Act::Press, p}, {Act::Move, {21, 20}}, {Act::Press, p}, {Act::Move, {19, 20}}},
         0,
         2,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseOnMascot m;
        m.script.m_clickTarget = c.clickTarget;
        // A marker value: it stays 7 unless a press asked for a run, which jumps it to the click
        // target.
        m.script.m_pc = 7;
        int runs = 0;
        for (const Step& step : c.steps) {
            switch (step.act) {
                case Act::Press:
                    runs += m.input.OnLButtonDown(step.at) ? 1 : 0;
                    break;
                case Act::Move:
                    m.input.OnMouseMove(step.at);
                    break;
                case Act::Release:
                    m.input.OnLButtonUp(step.at);
                    break;
            }
        }
        EXPECT_EQ(runs, c.runs);
        // With the kNoClickHandler cases c.runs is 0, so only the marker is expected.
        EXPECT_EQ(m.script.m_pc, c.runs > 0 ? c.clickTarget : 7);
        EXPECT_EQ(m.desktop.Log().Count(SimEvent::Kind::MoveLoop), c.drags);
        EXPECT_EQ(m.tracker.Position(), c.position);
        // Once a move loop has run, the press that armed it must no longer be armed.
        EXPECT_FALSE(c.drags > 0 && m.input.DragArmed());
        // Dropping at the end of a drag turns tracking back on, so it holds in every case.
        EXPECT_TRUE(m.tracker.IsTracking());
    }
}

}  // namespace
}  // namespace mascot
