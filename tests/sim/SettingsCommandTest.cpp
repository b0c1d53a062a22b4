/*
 * Drives the settings and about commands end to end through a simulated mascot. Each test writes a
 * settings section, starts the mascot with three copies of one looping script, scripts the user's
 * dialog actions, posts the menu command, and then checks the stored settings, the sound player,
 * the tracker, the script state and the window's place. The dialog script is set before the
 * command is posted, so it is already waiting when the dialog opens. All times are virtual
 * milliseconds, advanced by RunUntil or RunFor.
 */
#include <gtest/gtest.h>

#include "res/DialogTemplates.h"
#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::MascotSim;

// All three embedded patterns share this one script. It sets a height of 117, which the taskbar
// check subtracts from the taskbar top, and then loops for good, adding 1 to v30 and waiting 1000
// ms on each turn, so the program counter leaves zero once the mascot runs.
constexpr std::string_view kPattern =
    "Name \"a\"\n MakeShape 'b', 2\n SetShape v0\n SetHeight 117\nloop:\n Add v30, 1\n Wait 1000\n Goto "
    "loop\n";

// The extra keys go in front of Pattern=1, and the mascot keeps the first Pattern it meets: the
// random-choice test passes Pattern=0 and expects choice 0. A failed ASSERT_TRUE in this void
// helper returns only from the helper, not from the test that called it.
void Start(MascotSim& m, const std::string& settings = "") {
    m.dir.Write("savedata.dat", "[Mascot-TEST]\n" + settings + "Pattern=1\n");
    m.Embed({kPattern, kPattern, kPattern});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(100);
}

TEST(SettingsCommandTest, OkAppliesTheValuesRestartsThePatternAndPlaces) {
    MascotSim m;
    Start(m, "UseSound=1\n");
    ASSERT_FALSE(m.Frame()->SoundPlayer().Muted());
    m.RunUntil(550);
    // A nonzero counter here shows that the script has run, so a restart back to its beginning can
    // be seen later.
    const int32_t pcBefore = m.Frame()->Script().m_pc;
    ASSERT_NE(pcBefore, 0);
    bool hiddenDuring = false;
    bool trackingDuring = true;
    m.sim->ui.ScriptDialog({DialogAction::Wait(20), DialogAction::Type(kIdcPositionEdit, "250"),
                            DialogAction::Click(kIdcFollowTaskbar), DialogAction::Click(kIdcFront),
                            DialogAction::Click(kIdOk)});
    // The command at 550 opens the dialog, and the dialog's 20 ms wait keeps it open at 560. This
    // check therefore sees the mascot as it is while the dialog is up: hidden, and not tracking.
    m.Desktop().ScheduleAt(560, [&] {
        hiddenDuring = !m.Wnd()->IsVisible();
        trackingDuring = m.Frame()->Tracker().IsTracking();
    });
    m.Desktop().AddTaskbar({0, 760, 1280, 800});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(600);
    EXPECT_TRUE(hiddenDuring);
    EXPECT_FALSE(trackingDuring);
    EXPECT_EQ(m.Frame()->Tracker().Position(), 100);  // clamped when applied
    EXPECT_EQ(m.app->Settings().User().m_nFixed, 1);
    EXPECT_EQ(m.app->Settings().User().m_bTopMost, 1);
    EXPECT_EQ(m.app->Settings().User().m_bUseSound, 1);  // the box kept its value
    EXPECT_FALSE(m.Frame()->SoundPlayer().Muted());
    EXPECT_EQ(m.app->Settings().User().m_bAutoAnimation, 1);
    EXPECT_TRUE(m.Frame()->Tracker().IsTracking());
    // Restarted from its beginning 10 ms after OK, and placed on the taskbar at once.
    EXPECT_EQ(m.Frame()->Script().m_patternChoice, 1);
    EXPECT_TRUE(m.Wnd()->IsVisible());
    // The window's right edge meets the screen edge at 1280 and its bottom meets the taskbar top
    // at 760. With a width of 112 and the script's height of 117, the top-left corner lands at
    // 1168, 643.
    EXPECT_EQ(m.Wnd()->ScreenRect().left, 1280 - 112);
    EXPECT_EQ(m.Wnd()->ScreenRect().top, 760 - 117);
    const auto armed = m.Events(SimEvent::Kind::SetTimer);
    EXPECT_TRUE(std::any_of(armed.begin(), armed.end(), [](const SimEvent& e) {
        // OK was pressed at 570 (550 plus the 20 ms wait), and the script timer was armed at that
        // moment with a 10 ms period.
        return e.a == kTimerScript && e.b == 10 && e.time == 570;
    }));
}

TEST(SettingsCommandTest, OkWithTheSoundBoxClearMutesAndTheRandomChoiceDrawsAgain) {
    MascotSim m;
    Start(m, "Pattern=0\n");
    ASSERT_EQ(m.Frame()->Script().m_patternChoice, 0);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 12; ++i) {
        m.sim->ui.ScriptDialog({DialogAction::Click(kIdOk)});
        m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
        // Twenty virtual milliseconds give the dialog time to close and the new pattern time to be
        // drawn before the index is read.
        m.Desktop().RunFor(20);
        drawn.push_back(m.Frame()->Script().m_patternIndex);
    }
    EXPECT_TRUE(m.Frame()->SoundPlayer().Muted());
    EXPECT_EQ(m.Frame()->Script().m_patternChoice, 0);
    // A new random pattern each time: over twelve draws among three, more than one comes up.
    std::sort(drawn.begin(), drawn.end());
    // After sorting, std::unique packs the distinct indices at the front, so the distance it
    // returns is their count.
    EXPECT_GT(std::unique(drawn.begin(), drawn.end()) - drawn.begin(), 1);
}

// The sound switch is in the dialog for the user to tick: OK switches the sound on at once and
// the program saves it; unticked again, it goes off.
TEST(SettingsCommandTest, TickingTheSoundBoxAndOkSwitchesTheSoundOnAndSavesIt) {
    MascotSim m;
    Start(m, "UseSound=0\n");
    ASSERT_TRUE(m.Frame()->SoundPlayer().Muted());
    m.sim->ui.ScriptDialog({DialogAction::Click(kIdcSound), DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(200);
    // Only the first dialog has run by 200, and its record shows whether the click on the box took
    // effect.
    ASSERT_EQ(m.sim->ui.Dialogs().size(), 1u);
    EXPECT_EQ(m.sim->ui.Dialogs()[0].checks.at(kIdcSound), 1) << "the box did not take the click";
    EXPECT_EQ(m.app->Settings().User().m_bUseSound, 1);
    EXPECT_FALSE(m.Frame()->SoundPlayer().Muted());
    m.sim->ui.ScriptDialog({DialogAction::Click(kIdcSound), DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(300);
    EXPECT_EQ(m.app->Settings().User().m_bUseSound, 0);
    EXPECT_TRUE(m.Frame()->SoundPlayer().Muted());
    m.sim->ui.ScriptDialog({DialogAction::Click(kIdcSound), DialogAction::Click(kIdOk)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(400);
    // Finish ends the run so the settings file is written out. The third toggle turned the sound
    // back on, so the file must hold UseSound=1.
    m.Finish();
    EXPECT_NE(m.SettingsFile().find("UseSound=1"), std::string::npos) << m.SettingsFile();
}

TEST(SettingsCommandTest, CancelChangesNothingButStillRaisesAndPlaces) {
    MascotSim m;
    Start(m, "Position=40\n");
    // Below the dialog: the hidden mascot, then the editor, then another window.
    const WindowId editor = m.Desktop().ForegroundWindow();
    // The new window opens above the editor, and the editor is then made foreground again. The
    // editor is therefore the window just below the mascot when the dialog opens.
    m.Desktop().AddWindow({0, 0, 50, 50}, "Below", "X");
    m.Desktop().SetForeground(editor);
    m.RunUntil(1500);
    const int32_t pc = m.Frame()->Script().m_pc;
    m.sim->ui.ScriptDialog({DialogAction::Type(kIdcPositionEdit, "10"),
                            DialogAction::Click(kIdcFollowTaskbar), DialogAction::Click(kIdCancel)});
    m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
    m.RunUntil(1510);
    EXPECT_EQ(m.Frame()->Tracker().Position(), 40);
    EXPECT_EQ(m.app->Settings().User().m_nFixed, 0);
    EXPECT_EQ(m.Frame()->Script().m_pc, pc);  // not restarted
    EXPECT_TRUE(m.Wnd()->IsVisible());        // the pass after the dialog showed it again
    const auto raised = m.Events(SimEvent::Kind::BringToTop);
    // Cancel still ends with one raise, and it goes to the editor, the window that was in front
    // before the dialog.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].window, editor);
}

TEST(AboutCommandTest, ShowsTheAboutTextAndLeavesTheMascotToTheNextTick) {
    MascotSim m;
    Start(m);
    m.sim->ui.ScriptDialog({DialogAction::Wait(250), DialogAction::Escape()});
    m.Desktop().PostCommand(m.Id(), ID_APP_ABOUT);
    // The command posted at 100 opens the dialog, which closes by Esc after its 250 ms wait. This
    // check runs once the dialog has returned.
    m.RunUntil(101);
    // Right after the dialog: hidden, no pass made yet, tracking back on.
    EXPECT_FALSE(m.Wnd()->IsVisible());
    EXPECT_TRUE(m.Frame()->Tracker().IsTracking());
    ASSERT_EQ(m.sim->ui.Dialogs().size(), 1u);
    EXPECT_EQ(m.sim->ui.Dialogs()[0].texts.at(kIdcAboutText), "A test character");
    EXPECT_TRUE(m.Events(SimEvent::Kind::BringToTop).empty());  // Esc raises nothing
    // By 500 a later pass of the mascot has shown the window again.
    m.RunUntil(500);
    EXPECT_TRUE(m.Wnd()->IsVisible());
}

TEST(SettingsCommandTest, TheScaleEditShowsTheSettingAndOkKeepsWhatCanBeDrawn) {
    const struct {
        const char* typed;  // nothing: the edit is left as the dialog showed it
        int32_t saved;
    } cases[] = {{nullptr, 3}, {"0", 0}, {"2", 2}, {"9", 4}, {"-1", 0}};
    for (const auto& c : cases) {
        MascotSim m;
        Start(m, "Scale=3\n");
        std::vector<DialogAction> actions;
        if (c.typed)
            actions.push_back(DialogAction::Type(kIdcScaleEdit, c.typed));
        actions.push_back(DialogAction::Click(kIdOk));
        m.sim->ui.ScriptDialog(actions);
        m.Desktop().PostCommand(m.Id(), ID_SETTINGS);
        m.RunUntil(300);
        ASSERT_EQ(m.sim->ui.Dialogs().size(), 1u);
        EXPECT_EQ(m.sim->ui.Dialogs()[0].texts.at(kIdcScaleEdit), c.typed ? c.typed : "3");
        EXPECT_EQ(m.app->Settings().User().m_nScale, c.saved) << (c.typed ? c.typed : "as shown");
        m.Finish();
        // The saved value must reach the file too, not only the in-memory settings.
        EXPECT_NE(m.SettingsFile().find("Scale=" + std::to_string(c.saved)), std::string::npos) << m.SettingsFile();
    }
}

}  // namespace
}  // namespace mascot
