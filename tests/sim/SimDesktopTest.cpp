/*
 * Exercises the simulated desktop that the mascot tests run on: the virtual clock and timers,
 * posted messages and input, nested menu, move and dialog loops, z-order and placement, closing
 * and session end, painting, and the work areas of screens. The fixture creates one mascot window
 * whose RecordingHandler writes each callback into calls as its virtual time and a short name, so
 * most tests compare that list. ProbeModel gives SimUi a small dialog to run through scripted user
 * actions, and SimScreensTest builds its own desktop to check which screen's work area a window
 * gets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimUi.h"
#include "backends/sim/SimWindow.h"
#include "render/Region.h"
#include "render/Surface.h"
#include "support/RecordingHandler.h"

namespace mascot {
namespace {

using test::RecordingHandler;

// The handler is built on the desktop before the window exists and learns its window in SetUp.
// Every test therefore starts at time 0 with one 100 by 120 mascot window at the origin.
class SimDesktopTest : public ::testing::Test {
protected:
    SimClock clock;
    SimDesktop desktop{clock};
    RecordingHandler handler{desktop};
    std::unique_ptr<Window> window;

    void SetUp() override {
        window = desktop.CreateMascotWindow(
            WindowParams{"ZUPO_MASCOT", "ZupoMascot", Rect{0, 0, 100, 120}, true}, handler);
        handler.window = window.get();
    }
};

TEST_F(SimDesktopTest, TimersExpireInVirtualTimeAndReArmingReplaces) {
    window->SetTimer(kTimerScript, 50);
    window->SetTimer(kTimerTrack, 100);
    desktop.RunUntil(40);
    // Setting the script timer again at 40 starts its period over, so it falls due at 90, 140,
    // 190, 240 and 290. The track timer fires at 100 and 200, and is killed at 250 before it can
    // fire at 300.
    window->SetTimer(kTimerScript, 50);  // replaces: now due at 90
    desktop.RunUntil(250);
    window->KillTimer(kTimerTrack);
    desktop.RunUntil(300);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"90 timer 1", "100 timer 2", "140 timer 1", "190 timer 1",
                                                       "200 timer 2", "240 timer 1", "290 timer 1"}));
    EXPECT_EQ(desktop.Now(), 300u);
}

TEST_F(SimDesktopTest, PostedMessagesComeBeforeInputAndInputBeforeTimers) {
    window->SetTimer(kTimerScript, 10);
    desktop.ScheduleAt(10, [&] { desktop.LeftPress(window->Id(), {3, 4}); });
    desktop.ScheduleAt(10, [&] { desktop.PostCommand(window->Id(), 32801); });
    desktop.RunUntil(10);
    // All three fall due at 10. The expected order is the press, then the command, then the timer,
    // so both scheduled actions are handled before the timer due at the same moment.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"10 down 3,4", "10 command 32801", "10 timer 1"}));
}

TEST_F(SimDesktopTest, TimersKeepFiringInsideNestedLoops) {
    handler.onRButton = [&] {
        MenuItem settings;
        settings.id = 32800;
        settings.text = "Settings";
        window->TrackPopupMenu(Menu{{settings}}, Point{5, 5});
        handler.Note("menu closed");
    };
    // The scripted menu stays open for 250 ms and then picks 32800. Opened by the right press at
    // 20, it closes at 270.
    desktop.ScriptMenu({250, 32800});
    window->SetTimer(kTimerTrack, 100);
    desktop.ScheduleAt(20, [&] { desktop.RightPress(window->Id(), {1, 1}); });
    desktop.RunUntil(300);
    // The track timer keeps firing at 100 and 200 inside the menu loop. The note written after
    // TrackPopupMenu comes before the command, so the choice is posted and handled only after the
    // menu call has returned.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"20 rdown", "100 timer 2", "200 timer 2", "270 menu closed",
                                                       "270 command 32800", "300 timer 2"}));
    ASSERT_TRUE(static_cast<SimWindow*>(window.get())->LastMenu().has_value());
    EXPECT_EQ(desktop.Log().Count(SimEvent::Kind::Menu), 1u);
}

TEST_F(SimDesktopTest, AMenuChoiceThatIsDisabledOrMissingPostsNothing) {
    MenuItem disabled;
    disabled.id = 1;
    disabled.text = "----";
    disabled.disabled = true;
    // Id 1 is in the menu but disabled, and 99 is not in the menu at all. RunFor(1) gives a posted
    // command its chance to arrive, and none does.
    for (uint32_t choice : {1u, 99u}) {
        desktop.ScriptMenu({0, choice});
        window->TrackPopupMenu(Menu{{disabled}}, Point{});
        desktop.RunFor(1);
    }
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(SimDesktopTest, MoveLoopLetsTimeAndCursorAndWindowTravel) {
    desktop.SetCursor({10, 10});
    window->SetTimer(kTimerScript, 30);
    // After 100 ms the loop moves by 40, -5. The cursor goes from 10,10 to 50,5, and the 100 by
    // 120 window from the origin to 40,-5. The script timer still fires at 30, 60 and 90 inside
    // the loop.
    desktop.ScriptMoveLoop({100, Point{40, -5}});
    window->RunMoveLoop(Point{10, 10});
    EXPECT_EQ(desktop.Now(), 100u);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"30 timer 1", "60 timer 1", "90 timer 1"}));
    EXPECT_EQ(desktop.CursorPos(), (Point{50, 5}));
    EXPECT_EQ(window->ScreenRect(), (Rect{40, -5, 140, 115}));
}

TEST_F(SimDesktopTest, ASecondQuickPressNearTheFirstIsADoubleClick) {
    struct Step {
        uint64_t at;
        Point point;
    };
    const Step steps[] = {{0, {5, 5}}, {300, {6, 6}}, {400, {6, 6}}, {1000, {6, 6}}, {1200, {20, 20}}};
    for (const Step& step : steps)
        desktop.ScheduleAt(step.at, [this, step] { desktop.LeftPress(window->Id(), step.point); });
    desktop.RunUntil(2000);
    // The press at 300 is close to the first in time and place, so it becomes a double click. The
    // press at 400 follows a double click and counts as a plain press. The one at 1000 comes 600
    // ms after the one before, and the one at 1200 is far away, so both are plain presses.
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"0 down 5,5", "300 dblclk", "400 down 6,6", "1000 down 6,6", "1200 down 20,20"}));
}

TEST_F(SimDesktopTest, PlacementKeepsMascotsInTheTopmostBandAndWalksTheZOrder) {
    const WindowId editor = desktop.AddWindow({100, 100, 500, 400}, "Editor", "EditWnd");
    const WindowId taskbar = desktop.AddTaskbar({0, 760, 1280, 800});
    const WindowId other = desktop.AddWindow({0, 0, 10, 10}, "Other", "X");
    // A hidden placement still moves the window, so its rectangle changes while it stays hidden.
    window->PlaceTopMost({7, 8}, false);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->ScreenRect(), (Rect{7, 8, 107, 128}));
    window->PlaceTopMost({7, 8}, true);
    EXPECT_TRUE(window->IsVisible());
    // The mascot sits above the taskbar. Ordinary windows lie below both, with the most recently
    // added on top: other is added after editor, so it lies above it.
    EXPECT_EQ(desktop.ZOrder(), (std::vector<WindowId>{window->Id(), taskbar, other, editor}));
    desktop.BringToTop(editor);
    // Raising the editor lifts it above other but not above the taskbar or the mascot.
    EXPECT_EQ(desktop.ZOrder(), (std::vector<WindowId>{window->Id(), taskbar, editor, other}));
    EXPECT_EQ(desktop.NextWindowBelow(window->Id()), taskbar);
    // Other is at the bottom, so nothing lies below it and the empty id comes back. An unknown id
    // likewise gets an empty title and no rectangle.
    EXPECT_EQ(desktop.NextWindowBelow(other), WindowId());
    EXPECT_EQ(desktop.Taskbar(), taskbar);
    EXPECT_EQ(desktop.WindowClass(taskbar), "Shell_TrayWnd");
    EXPECT_EQ(desktop.WindowTitle(WindowId(12345)), "");
    EXPECT_FALSE(desktop.WindowRect(WindowId(12345)).has_value());
}

TEST_F(SimDesktopTest, CloseRequestsReachMascotsAndCloseOtherWindows) {
    const WindowId other = desktop.AddWindow({0, 0, 10, 10}, "ZUPO_MASCOT", "ZupoMascot");
    desktop.PostClose(other);
    window->PostClose();
    // Both closes are queued, so nothing happens until the desktop runs. The window with no
    // handler is then just removed, while the mascot receives its close and is destroyed.
    EXPECT_TRUE(desktop.Exists(other));
    desktop.RunUntil(5);
    EXPECT_FALSE(desktop.Exists(other));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0 close"}));
    EXPECT_TRUE(desktop.MainWindowDestroyed());
    EXPECT_TRUE(window->IsDestroyed());
}

TEST_F(SimDesktopTest, RunClosesTheMainWindowAtTheLimitAndTimersDieWithIt) {
    window->SetTimer(kTimerTrack, 100);
    desktop.SetRunLimit(250);
    // The track timer fires at 100 and 200, and the run limit then closes the main window at 250.
    // Run returns 0, and no timer fires later because the timers went with the window.
    EXPECT_EQ(desktop.Run(), 0);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"100 timer 2", "200 timer 2", "250 close"}));
    desktop.RunUntil(1000);
    EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(SimDesktopTest, EndOfSessionAsksThenNotifies) {
    desktop.EndSession();
    // Both calls come at time 0, the query first and the end after it.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0 query", "0 end"}));
}

TEST_F(SimDesktopTest, PresentKeepsTheFrameAndShowingPaints) {
    auto* sim = static_cast<SimWindow*>(window.get());
    Surface frame(100, 120, 0x123456);
    window->Present(frame, nullptr);
    // Present keeps a copy of the last frame for tests to compare.
    EXPECT_EQ(sim->LastFrame(), frame);
    window->SetShape(Region::FromRect({0, 0, 1, 1}));
    ASSERT_TRUE(sim->Shape().has_value());
    EXPECT_EQ(sim->Shape()->Rects(), (std::vector<Rect>{{0, 0, 1, 1}}));
    // Showing the window queues a paint, which arrives once the desktop runs.
    window->PlaceTopMost({0, 0}, true);
    desktop.RunFor(1);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0 paint"}));
}

// A small dialog model: an edit, a check box, a radio group and a trackbar.
class ProbeModel : public DialogModel {
public:
    // The template that Template hands to SimUi; the constructor fills it.
    DialogTemplate dialog;
    // One line for each OnCommand or OnHScroll call, in the order they came.
    std::vector<std::string> seen;

    ProbeModel() {
        dialog.id = 7;
        dialog.title = "Probe";
        // Every hidden control is also made disabled. Control 12 is both, so clicks on it do
        // nothing, and radio 20 starts the group it shares with 21.
        auto add = [&](int id, ControlKind kind, bool group = false, bool visible = true) {
            ControlTemplate c;
            c.id = id;
            c.kind = kind;
            c.group = group;
            c.visible = visible;
            c.disabled = !visible;
            dialog.controls.push_back(c);
        };
        add(kIdOk, ControlKind::DefPushButton);
        add(10, ControlKind::Edit);
        add(11, ControlKind::AutoCheckBox);
        add(12, ControlKind::AutoCheckBox, false, false);
        add(20, ControlKind::AutoRadioButton, true);
        add(21, ControlKind::AutoRadioButton);
        add(kIdStatic, ControlKind::Static, true);
        add(30, ControlKind::Trackbar);
    }
    const DialogTemplate& Template() const override { return dialog; }
    // Each run starts from these values: the edit shows 5, radio 21 is checked, and the trackbar
    // spans 0 to 100 with a page of 10 and the thumb at 37.
    bool OnInitDialog(DialogControls& c) override {
        c.SetText(10, "5");
        c.SetCheck(21, 1);
        c.TrackbarSetRange(30, 0, 100, false);
        c.TrackbarSetPageSize(30, 10);
        c.TrackbarSetPos(30, 37, true);
        return true;
    }
    // Records the edit text and the checks of 11, 20 and 21 as three digits, so 001 means only 21
    // is checked. Only OK ends the dialog; Esc is handled by SimUi.
    void OnCommand(DialogControls& c, int id, int code) override {
        seen.push_back("cmd " + std::to_string(id) + " " + std::to_string(code) + " text=" + c.GetText(10) +
                       " checks=" + std::to_string(c.GetCheck(11)) + std::to_string(c.GetCheck(20)) +
                       std::to_string(c.GetCheck(21)));
        if (id == kIdOk)
            c.EndDialog(kIdOk);
    }
    // Along with the code and position it got, this records where the thumb stands when the call
    // arrives.
    void OnHScroll(DialogControls& c, int code, int pos, int id) override {
        seen.push_back("scroll " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(pos) +
                       " thumb=" + std::to_string(c.TrackbarGetPos(30)));
    }
};

TEST_F(SimDesktopTest, DialogsRunTheModelThroughScriptedUserActions) {
    SimUi ui(desktop);
    ProbeModel model;
    window->SetTimer(kTimerTrack, 100);
    ui.ScriptDialog({DialogAction::Type(10, "42"), DialogAction::Click(11), DialogAction::Click(12),
                     DialogAction::Click(20), DialogAction::Key(30, 3), DialogAction::Wait(150),
                     DialogAction::Drag(30, 500), DialogAction::Click(kIdOk)});
    EXPECT_EQ(ui.RunDialog(model), kIdOk);
    // Typing 42 gives a command from 10. Clicking 11 checks it, giving 101. The click on 12 is
    // lost. Clicking 20 checks it and clears 21, giving 110. The key moves the thumb one page,
    // from 37 to 47. The drag to 500 stops at the top of the range, 100.
    EXPECT_EQ(model.seen, (std::vector<std::string>{
                              "cmd 10 768 text=42 checks=001", "cmd 11 0 text=42 checks=101",
                              "cmd 20 0 text=42 checks=110", "scroll 30 3 0 thumb=47", "scroll 30 8 0 thumb=47",
                              "scroll 30 5 100 thumb=100", "scroll 30 4 100 thumb=100", "scroll 30 8 0 thumb=100",
                              "cmd 1 0 text=42 checks=110"}));
    // The 150 ms wait lets the track timer fire at 100 while the dialog is open.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"100 timer 2"}));
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].result, kIdOk);
    EXPECT_EQ(ui.Dialogs()[0].checks.at(12), 0);  // hidden and disabled: the click did nothing

    // Without a script the user presses Esc.
    EXPECT_EQ(ui.RunDialog(model), kIdCancel);
    // The second run starts over from OnInitDialog, so the text is 5 again and only 21 is checked.
    EXPECT_EQ(model.seen.back(), "cmd 2 0 text=5 checks=001");
}

TEST_F(SimDesktopTest, MessageBoxesAndFileDialogsAnswerByScriptAndAreRecorded) {
    SimUi ui(desktop);
    ui.AnswerMessageBox(MessageBoxResult::No);
    EXPECT_EQ(ui.MessageBox("q", "cap", MessageBoxButtons::YesNo, MessageBoxIcon::Exclamation), MessageBoxResult::No);
    // The scripted No is used once. After that a Yes/No box answers Yes, and an OK box answers Ok.
    EXPECT_EQ(ui.MessageBox("q", "cap", MessageBoxButtons::YesNo, MessageBoxIcon::Exclamation), MessageBoxResult::Yes);
    EXPECT_EQ(ui.MessageBox("m", "cap", MessageBoxButtons::Ok, MessageBoxIcon::Exclamation), MessageBoxResult::Ok);
    ASSERT_EQ(ui.MessageBoxes().size(), 3u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, "cap");

    ui.AnswerOpenFile(std::string("/data/a.kq"));
    EXPECT_EQ(ui.ChooseOpenFile(OpenFileRequest{}), "/data/a.kq");
    // The scripted path is given once, and the next request gets no file. Both requests are
    // recorded.
    EXPECT_EQ(ui.ChooseOpenFile(OpenFileRequest{}), std::nullopt);
    EXPECT_EQ(ui.OpenFileRequests().size(), 2u);
}


// The core keeps its timers at 10 ms or more; the desktop takes a period as it comes, as a real
// event loop does.
TEST_F(SimDesktopTest, TimersTakeTheirPeriodAsAsked) {
    window->SetTimer(kTimerScript, 3);
    desktop.RunUntil(10);
    // A 3 ms period fires at 3, 6 and 9 before time 10.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"3 timer 1", "6 timer 1", "9 timer 1"}));
}

TEST_F(SimDesktopTest, MessagesFromOtherProcessesGoByTheirNamesAndUnknownOnesAreDropped) {
    desktop.PostMessageFromProcess(window->Id(), "_SOMETHING_ELSE", 7);
    desktop.PostMessageFromProcess(window->Id(), kMascotTrackAtom);
    desktop.PostMessageFromProcess(window->Id(), kMascotCommandAtom, 32801);
    desktop.PostMessageFromProcess(WindowId(0xDEAD), kMascotCommandAtom, 32801);
    // The unknown name and the unknown window are both dropped. The other two messages wait in the
    // queue until the desktop runs at 0.
    EXPECT_TRUE(handler.calls.empty());  // queued, not sent
    desktop.RunFor(1);
    desktop.PostMessageFromProcess(window->Id(), kWmDeleteWindowAtom);
    desktop.RunFor(1);
    // The delete message posted at 1 closes the window, so it is destroyed afterwards.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0 track", "0 command 32801", "1 close"}));
    EXPECT_TRUE(window->IsDestroyed());
}

TEST_F(SimDesktopTest, TheClassOfAMascotWindowIsTheOneItWasCreatedIn) {
    // Both are the ones given in WindowParams when the fixture created the window.
    EXPECT_EQ(desktop.WindowClass(window->Id()), "ZupoMascot");
    EXPECT_EQ(desktop.WindowTitle(window->Id()), "ZUPO_MASCOT");
}

TEST_F(SimDesktopTest, CallsOnADestroyedWindowDoNothingAndAreCounted) {
    window->SetTimer(kTimerScript, 10);
    window->Destroy();
    const size_t logged = desktop.Log().Events().size();
    window->SetTimer(kTimerTrack, 10);
    window->PlaceTopMost({5, 5}, true);
    window->RaiseTopMost();
    window->SetShape(Region::FromRect({0, 0, 1, 1}));
    window->Present(Surface(100, 120, 0), nullptr);
    window->TrackPopupMenu(Menu{}, Point{});
    window->RunMoveLoop(Point{});
    window->PostClose();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->ScreenRect(), Rect{});
    // Every window call made after Destroy counts here, the two queries included: eight actions
    // plus IsVisible and ScreenRect make 10.
    EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 10);
    desktop.RunUntil(100);
    // The script timer set before Destroy never fires, and nothing reaches the log or the handler.
    EXPECT_EQ(desktop.Log().Events().size(), logged);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_FALSE(static_cast<SimWindow*>(window.get())->LastFrame().has_value());
    EXPECT_EQ(desktop.Now(), 0u);  // neither the menu nor the move loop let time pass
}

// A close from another process while a nested loop runs: the loop ends at once, what the loop
// would have done at its end does not happen, and the timers fired inside it before.
TEST_F(SimDesktopTest, AMenuEndsWhenItsWindowIsClosedAndPostsNoChoice) {
    handler.onRButton = [&] {
        MenuItem settings;
        settings.id = 32800;
        settings.text = "Settings";
        window->TrackPopupMenu(Menu{{settings}}, Point{});
        handler.Note("menu closed");
    };
    // The scripted choice would come at 420 (20 plus 400). The close at 120 comes first, so the
    // menu ends then and posts nothing.
    desktop.ScriptMenu({400, 32800});
    window->SetTimer(kTimerScript, 50);
    desktop.ScheduleAt(20, [&] { desktop.RightPress(window->Id(), {1, 1}); });
    desktop.ScheduleAt(120, [&] { desktop.PostMessageFromProcess(window->Id(), kWmDeleteWindowAtom); });
    desktop.RunUntil(1000);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"20 rdown", "50 timer 1", "100 timer 1", "120 close",
                                                       "120 menu closed"}));
    // The close ended the main window, so the run stops at 120 instead of 1000.
    EXPECT_EQ(desktop.Now(), 120u);
    // The note after the menu goes to the handler, not to the destroyed window, so the count stays
    // at zero.
    EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 0);
}

TEST_F(SimDesktopTest, MouseInputWhileANestedLoopRunsGoesNowhere) {
    window->PlaceTopMost({0, 0}, true);
    desktop.SetCursor({7, 7});
    // With no choice in the script, the menu just closes at 100.
    desktop.ScriptMenu({100, std::nullopt});
    desktop.ScheduleAt(50, [&] {
        desktop.LeftPress(window->Id(), {1, 1});
        desktop.MouseMove(window->Id(), {2, 2});
        desktop.LeftRelease(window->Id(), {2, 2});
        desktop.RightPress(window->Id(), {3, 3});
    });
    window->TrackPopupMenu(Menu{}, Point{});
    desktop.ScheduleAt(150, [&] { desktop.LeftPress(window->Id(), {4, 4}); });
    desktop.RunUntil(200);
    // Every mouse event at 50 falls inside the menu loop and is dropped; only the paint from
    // showing and the press at 150 arrive. That press also moves the cursor to 4,4.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0 paint", "150 down 4,4"}));
    EXPECT_EQ(desktop.CursorPos(), (Point{4, 4}));
}

TEST_F(SimDesktopTest, AMoveLoopEndsWhenItsWindowIsDestroyedAndTheRestRunsOn) {
    RecordingHandler otherHandler(desktop);
    std::unique_ptr<Window> other =
        desktop.CreateMascotWindow(WindowParams{"ZUPO_MASCOT", "ZupoMascot", Rect{0, 0, 50, 50}, false}, otherHandler);
    otherHandler.window = other.get();
    window->SetTimer(kTimerTrack, 30);
    desktop.ScheduleAt(70, [&] { desktop.PostClose(other->Id()); });
    desktop.ScriptMoveLoop({400, Point{40, 0}});
    other->RunMoveLoop(Point{});
    // Closing the other window at 70 ends its move loop early. The main window's track timer fired
    // at 30 and 60 inside that loop.
    EXPECT_EQ(desktop.Now(), 70u);
    EXPECT_EQ(otherHandler.calls, (std::vector<std::string>{"70 close"}));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"30 timer 2", "60 timer 2"}));
    desktop.RunUntil(100);  // the main window lives on
    // The main window and its timer live on after the other window is gone, so the next tick comes
    // at 90.
    EXPECT_EQ(handler.calls.back(), "90 timer 2");
}

TEST_F(SimDesktopTest, MessageBoxesAndDialogsEndAsCancelledWhenTheMainWindowIsClosed) {
    SimUi ui(desktop);
    window->SetTimer(kTimerTrack, 30);
    desktop.ScheduleAt(100, [&] { desktop.PostClose(window->Id()); });
    ui.AnswerMessageBox(MessageBoxResult::Yes, 400);
    // The scripted Yes would come at 400. The close at 100 ends the box first, so it returns
    // Cancel, and time stops at 100.
    EXPECT_EQ(ui.MessageBox("q", "cap", MessageBoxButtons::YesNo, MessageBoxIcon::None), MessageBoxResult::Cancel);
    EXPECT_EQ(desktop.Now(), 100u);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"30 timer 2", "60 timer 2", "90 timer 2", "100 close"}));

    // A dialog that is still open when the program closes hears nothing more.
    ProbeModel model;
    ui.ScriptDialog({DialogAction::Wait(400), DialogAction::Click(kIdOk)});
    // With the main window gone, the dialog returns Cancel without playing its script, and no
    // command reaches the model.
    EXPECT_EQ(ui.RunDialog(model), kIdCancel);
    EXPECT_TRUE(model.seen.empty());
    EXPECT_EQ(desktop.CallsOnDestroyedWindows(), 0);
}

TEST_F(SimDesktopTest, ARestackTheProgramAsksForShowsAfterTheRestackDelay) {
    const WindowId editor = desktop.AddWindow({100, 100, 500, 400}, "Editor", "EditWnd");
    desktop.SetRestackDelay(50);
    window->PlaceTopMost({0, 0}, true);
    desktop.BringToTop(editor);
    // The placement and the raise are both still waiting out the 50 ms delay, so the order stays
    // as it was with the editor on top. Visibility and position change at once.
    EXPECT_EQ(desktop.TopWindow(), editor);  // as it was
    EXPECT_TRUE(window->IsVisible());        // showing and moving are at once
    desktop.RunFor(50);
    // Once the delay is over, the mascot comes out above the editor even though the editor was
    // raised after it.
    EXPECT_EQ(desktop.ZOrder(), (std::vector<WindowId>{window->Id(), editor}));
}

TEST_F(SimDesktopTest, TheTopWindowCountsHiddenWindows) {
    EXPECT_EQ(desktop.TopWindow(), window->Id());
    const WindowId hidden = desktop.AddWindow({0, 0, 10, 10}, "Hidden", "H", false);
    // A hidden window added later still counts as the top window.
    EXPECT_EQ(desktop.TopWindow(), hidden);
    desktop.RemoveWindow(hidden);
    window->Destroy();
    // With the hidden window removed and the mascot destroyed, no window is left, so the empty id
    // comes back.
    EXPECT_EQ(desktop.TopWindow(), WindowId());
}

TEST(SimScreensTest, TheWorkAreaIsTheOneOfTheScreenHoldingMostOfTheWindowElseTheNearest) {
    SimClock clock;
    SimDesktop desktop{clock};
    // A primary screen with a panel at the top and a taskbar at the bottom; a second screen to
    // its right, lower down.
    const Rect primaryWork{0, 28, 1280, 760};
    const Rect secondWork{1280, 200, 2560, 1224};
    // With no screens set, the work area is a default 1280 by 800, even for a window far off it.
    EXPECT_EQ(desktop.WorkArea(Rect{5000, 5000, 5100, 5100}), (Rect{0, 0, 1280, 800}));  // the default
    desktop.SetScreens({SimScreen{{0, 0, 1280, 800}, primaryWork}, SimScreen{{1280, 200, 2560, 1224}, secondWork}});
    struct Case {
        const char* name;
        Rect window;
        Rect work;
    };
    const Case cases[] = {
        {"inside the primary", {100, 100, 500, 400}, primaryWork},
        {"inside the second", {1400, 400, 1800, 700}, secondWork},
        {"mostly on the second", {1200, 150, 1612, 700}, secondWork},
        {"mostly on the primary", {900, 100, 1312, 700}, primaryWork},
        {"left of everything", {-900, 100, -500, 400}, primaryWork},
        {"far right, below the top of the primary", {3000, 900, 3400, 1100}, secondWork},
        {"empty, at the origin", {0, 0, 0, 0}, primaryWork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop.WorkArea(c.window), c.work);
    }
}

}  // namespace
}  // namespace mascot
