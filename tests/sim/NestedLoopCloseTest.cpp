// A close can reach the mascot while it runs a nested loop of its own: another mascot's
// close-all while the settings dialog is open, say. The loop must end at once, nothing the loop
// would have done afterwards may touch the destroyed window, and the program must close as it
// does from its main loop, saving its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "res/DialogTemplates.h"
#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::MascotSim;

constexpr uint64_t kOpenAt = 150;
constexpr uint64_t kCloseAt = 300;
constexpr uint64_t kOpenFor = 500;  // the loop would stay open until 650 ms

// Animates every 50 ms and has no click handler, so a press does not delay the next frame.
constexpr std::string_view kAnimation =
    "Name \"anim\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\nloop:\n Draw 0\n Wait 50\n Draw 1\n"
    " Wait 50\n Goto loop\n";

bool Any(const std::vector<SimEvent>& events, const std::function<bool(const SimEvent&)>& match) {
    return std::any_of(events.begin(), events.end(), match);
}

TEST(NestedLoopCloseTest, ACloseInsideANestedLoopEndsItAndTheProgramClosesAndSaves) {
    struct Case {
        const char* name;
        std::function<void(MascotSim&)> open;  // opens the loop at kOpenAt
    };
    const Case loops[] = {
        {"popup menu",
         [](MascotSim& m) {
             m.Desktop().ScriptMenu({kOpenFor, ID_SETTINGS});
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().RightPress(m.Id(), {20, 20}); });
         }},
        {"settings dialog",
         [](MascotSim& m) {
             m.sim->ui.ScriptDialog({DialogAction::Type(kIdcPositionEdit, "30"),
                                     DialogAction::Wait(static_cast<int>(kOpenFor)), DialogAction::Click(kIdOk)});
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().PostCommand(m.Id(), ID_SETTINGS); });
         }},
        {"about dialog",
         [](MascotSim& m) {
             m.sim->ui.ScriptDialog({DialogAction::Wait(static_cast<int>(kOpenFor)), DialogAction::Click(kIdOk)});
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().PostCommand(m.Id(), ID_APP_ABOUT); });
         }},
        {"move loop",
         [](MascotSim& m) {
             m.Desktop().ScriptMoveLoop({kOpenFor, Point{150, 0}});
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().LeftPress(m.Id(), {20, 20}); });
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().MouseMove(m.Id(), {21, 20}); });
         }},
        {"message box of the settings dialog",
         [](MascotSim& m) {
             m.sim->ui.AnswerMessageBox(MessageBoxResult::Ok, kOpenFor);
             m.sim->ui.ScriptDialog({DialogAction::Type(kIdcPositionEdit, "abc"), DialogAction::Click(kIdOk),
                                     DialogAction::Click(kIdCancel)});
             m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().PostCommand(m.Id(), ID_SETTINGS); });
         }},
    };
    struct Closer {
        const char* name;
        std::function<void(MascotSim&)> send;
    };
    const Closer closers[] = {
        {"a close from another process",
         [](MascotSim& m) { m.Desktop().PostMessageFromProcess(m.Id(), kWmDeleteWindowAtom); }},
        {"close-all sent to this mascot", [](MascotSim& m) { m.Desktop().PostCommand(m.Id(), ID_CLOSE_ALL); }},
    };
    for (const Case& loop : loops) {
        for (const Closer& closer : closers) {
            SCOPED_TRACE(std::string(loop.name) + ", " + closer.name);
            MascotSim m;
            m.Embed({kAnimation, kAnimation});
            m.AddEditor();
            // Pattern 2 chosen at 50 ms: "Pattern=2" in the file can only come from the close.
            m.Desktop().ScheduleAt(50, [&m] { m.Desktop().PostCommand(m.Id(), ID_PATTERN_FIRST + 1); });
            loop.open(m);
            m.Desktop().ScheduleAt(kCloseAt, [&m, &closer] { closer.send(m); });
            m.sim->desktop.SetRunLimit(5000);
            m.app = std::make_unique<CMascotApp>(m.sim->ports, m.config);
            EXPECT_EQ(m.app->Run(), 0);

            SimDesktop& desktop = m.Desktop();
            EXPECT_TRUE(desktop.MainWindowDestroyed());
            EXPECT_EQ(desktop.Now(), kCloseAt);  // every loop ended at the close
            const auto destroyed = m.Events(SimEvent::Kind::Destroy);
            ASSERT_EQ(destroyed.size(), 1u);
            EXPECT_EQ(destroyed[0].time, kCloseAt);
            EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 0);
            // The animation went on inside the loop until the close.
            EXPECT_TRUE(Any(m.Events(SimEvent::Kind::TimerFired), [](const SimEvent& e) {
                return e.a == kTimerScript && e.time > kOpenAt && e.time < kCloseAt;
            }));
            // The menu's choice was never posted, no dialog was confirmed, a box ended unanswered.
            EXPECT_FALSE(Any(m.Events(SimEvent::Kind::Command),
                             [](const SimEvent& e) { return e.a == ID_SETTINGS && e.time > kOpenAt; }));
            EXPECT_FALSE(Any(m.Events(SimEvent::Kind::Dialog), [](const SimEvent& e) { return e.b == kIdOk; }));
            EXPECT_FALSE(Any(m.Events(SimEvent::Kind::MessageBox), [](const SimEvent& e) {
                return e.a != static_cast<int64_t>(MessageBoxResult::Cancel);
            }));
            // Closed as from the main loop: what the window held at the close is saved.
            EXPECT_EQ(m.SettingsFile(),
                      "[Mascot-TEST]\r\nTopMost=0\r\nPosition=90\r\nPattern=2\r\nFixed=0\r\nUseSound=0\r\nScale=0\r\n");
        }
    }
}

// The same orders with the loop's own ending checked: a dialog ends as cancelled at the close,
// and a message box inside it too.
TEST(NestedLoopCloseTest, TheDialogAndItsMessageBoxEndAtTheCloseAsCancelled) {
    MascotSim m;
    m.Embed({kAnimation});
    m.AddEditor();
    m.sim->ui.AnswerMessageBox(MessageBoxResult::Ok, kOpenFor);
    m.sim->ui.ScriptDialog({DialogAction::Type(kIdcPositionEdit, "abc"), DialogAction::Click(kIdOk)});
    m.Desktop().ScheduleAt(kOpenAt, [&m] { m.Desktop().PostCommand(m.Id(), ID_SETTINGS); });
    m.Desktop().ScheduleAt(kCloseAt, [&m] { m.Desktop().PostMessageFromProcess(m.Id(), kWmDeleteWindowAtom); });
    m.sim->desktop.SetRunLimit(5000);
    m.app = std::make_unique<CMascotApp>(m.sim->ports, m.config);
    EXPECT_EQ(m.app->Run(), 0);
    const auto boxes = m.Events(SimEvent::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].time, kCloseAt);
    EXPECT_EQ(boxes[0].a, static_cast<int64_t>(MessageBoxResult::Cancel));
    const auto dialogs = m.Events(SimEvent::Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].time, kCloseAt);
    EXPECT_EQ(dialogs[0].b, kIdCancel);
}

}  // namespace
}  // namespace mascot
