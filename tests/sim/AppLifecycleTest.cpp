/*
 * Runs the mascot application on the simulated platform through MascotSim and follows its settings
 * across a run. It covers defaults when there is no savedata.dat, values read from the file and
 * clamped by the window, and the keys written to the program's own section on exit. It also covers
 * the ways a run ends: a failed window creation, ExitInstance called twice, the end of the session
 * and the exit command. Each test reads back the file through SettingsFile or ProfileLookup after
 * Finish or ExitInstance.
 */
#include <gtest/gtest.h>

#include "data/ProfileText.h"
#include "support/MascotSim.h"

namespace mascot {
namespace {

using test::MascotSim;

// The run writes nothing at start. On exit the window hands back the pattern 1 from its table,
// although the settings held 0 before; the file is written with CRLF line ends and in a fixed key
// order.
TEST(AppLifecycleTest, WithoutASettingsFileTheRunStartsFromDefaultsAndSavesSixKeys) {
    MascotSim m;
    m.Embed({test::kIdlePattern});
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(m.app->Settings().User().m_bAutoAnimation, 1);
    EXPECT_EQ(m.app->Settings().User().m_bTopMost, 0);
    EXPECT_EQ(m.app->Settings().User().m_bUseSound, 0);
    EXPECT_TRUE(m.Frame()->SoundPlayer().Muted());
    EXPECT_EQ(m.app->Settings().User().m_nFixed, 0);
    EXPECT_EQ(m.app->Settings().SavedPosition(), 90);
    EXPECT_EQ(m.app->Settings().SavedPattern(), 0);
    EXPECT_EQ(m.app->m_strTitle, "Tester");
    EXPECT_EQ(m.app->Content().programDir, m.dir.Dir());
    EXPECT_FALSE(m.dir.Exists("savedata.dat"));
    m.Finish();
    // The window handed back its own position and pattern (the table's defaults, 90 and 1).
    EXPECT_EQ(m.SettingsFile(), "[Mascot-TEST]\r\nTopMost=0\r\nPosition=90\r\nPattern=1\r\nFixed=0\r\nUseSound=0\r\nScale=0\r\n");
}

// The file uses bare LF line ends. Position=250 is clamped to 100 and Pattern=-4 to 0 by the
// window, and these clamped values are what gets saved.
TEST(AppLifecycleTest, SettingsFromTheFileAreReadAndUseSoundLiftsTheMute) {
    MascotSim m;
    m.dir.Write("savedata.dat",
                "[Mascot-TEST]\nAutoAnimation=0\nTopMost=1\nUseSound=1\nPosition=250\nPattern=-4\nFixed=2\n");
    m.Embed({test::kIdlePattern});
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(m.app->Settings().User().m_bAutoAnimation, 0);
    EXPECT_EQ(m.app->Settings().User().m_bTopMost, 1);
    EXPECT_FALSE(m.Frame()->SoundPlayer().Muted());
    EXPECT_EQ(m.app->Settings().User().m_nFixed, 2);
    // The window clamps its own copies.
    EXPECT_EQ(m.Frame()->Tracker().Position(), 100);
    EXPECT_EQ(m.Frame()->Script().m_patternChoice, 0);
    m.Finish();
    const std::string file = m.SettingsFile();
    EXPECT_EQ(ProfileLookup(file, "Mascot-TEST", "Position"), "100");
    EXPECT_EQ(ProfileLookup(file, "Mascot-TEST", "Pattern"), "0");
    // AutoAnimation is never written: the hand-written 0 stays, as it was.
    EXPECT_EQ(ProfileLookup(file, "Mascot-TEST", "AutoAnimation"), "0");
}

// AutoAnimation is never saved, so the second run, reading the first run's file, starts with the
// default 1 again.
TEST(AppLifecycleTest, AutoAnimationSwitchedOffDuringARunIsOnAgainNextTime) {
    MascotSim first;
    first.Embed({test::kIdlePattern});
    ASSERT_TRUE(first.Start());
    UserSettings off = first.app->Settings().User();
    off.m_bAutoAnimation = 0;
    first.app->Settings().SetUser(off);
    first.Finish();

    MascotSim second;
    second.dir.Write("savedata.dat", first.SettingsFile());
    second.Embed({test::kIdlePattern});
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.app->Settings().User().m_bAutoAnimation, 1);
}

// The other section keeps its key and gains no new ones; the TEST section is written with its
// defaults.
TEST(AppLifecycleTest, TwoBuildsInOneDirectoryKeepToTheirSections) {
    MascotSim m;
    m.Embed({test::kIdlePattern});
    m.dir.Write("savedata.dat", "[Mascot-OTHER]\nPosition=12\n");
    ASSERT_TRUE(m.Start());
    m.Finish();
    const std::string file = m.SettingsFile();
    EXPECT_EQ(ProfileLookup(file, "Mascot-OTHER", "Position"), "12");
    EXPECT_EQ(ProfileLookup(file, "Mascot-OTHER", "TopMost"), std::nullopt);
    EXPECT_EQ(ProfileLookup(file, "Mascot-TEST", "Position"), "90");
}

// Without a usable resource no window exists, yet Run returns 0 and shows no message box. The file
// still gets the start-up values, with Pattern=0, because no window handed back its own pattern.
TEST(AppLifecycleTest, WhenTheWindowCannotBeCreatedTheStartUpSettingsAreStillWritten) {
    struct Case {
        const char* name;
        std::vector<uint8_t> resource;
    };
    const Case cases[] = {
        {"no resource", {}},
        {"a resource shorter than a header", {'K', 'Q', 0x2E, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MascotSim m;
        if (!c.resource.empty())
            m.EmbedBytes(c.resource);
        m.app = std::make_unique<CMascotApp>(m.sim->ports, m.config);
        EXPECT_EQ(m.app->Run(), 0);
        EXPECT_EQ(m.app->MainWindow(), nullptr);
        EXPECT_TRUE(m.sim->desktop.ZOrder().empty());
        EXPECT_TRUE(m.sim->ui.MessageBoxes().empty());
        EXPECT_EQ(m.SettingsFile(),
                  "[Mascot-TEST]\r\nTopMost=0\r\nPosition=90\r\nPattern=0\r\nFixed=0\r\nUseSound=0\r\nScale=0\r\n");
    }
}

// Each ExitInstance writes the file and clears programDir. The second call writes what the close
// handed over in between, 33.
TEST(AppLifecycleTest, ExitInstanceTwiceWritesTwiceAndFreesOnce) {
    MascotSim m;
    m.Embed({test::kIdlePattern});
    ASSERT_TRUE(m.Start());
    m.app->ExitInstance();
    EXPECT_FALSE(m.app->Content().programDir.has_value());
    EXPECT_NE(m.SettingsFile().find("Position=90"), std::string::npos);
    // What the close hands over in between is written the second time.
    m.Frame()->Tracker().SetPositionPercent(33);
    m.Frame()->OnClose();
    m.app->ExitInstance();
    EXPECT_FALSE(m.app->Content().programDir.has_value());
    EXPECT_NE(m.SettingsFile().find("Position=33"), std::string::npos);
}

// The end notice saves at once with the values handed over so far, so the 40 set just before is
// not written yet. Closing the window by 310 ms hands 40 over, and the final ExitInstance writes
// it.
TEST(AppLifecycleTest, TheEndOfTheSessionSavesAndCloses) {
    MascotSim m;
    m.Embed({test::kIdlePattern});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(300);
    m.Frame()->Tracker().SetPositionPercent(40);
    m.Desktop().EndSession();
    // The end notice ran the exit processing at once, with the values the window had then.
    EXPECT_NE(m.SettingsFile().find("Position=90"), std::string::npos);
    m.RunUntil(310);
    EXPECT_TRUE(m.Desktop().MainWindowDestroyed());
    EXPECT_EQ(m.app->Settings().SavedPosition(), 40);
    m.app->DeleteMainWindow();
    m.app->ExitInstance();
    EXPECT_NE(m.SettingsFile().find("Position=40"), std::string::npos);
}

// The exit command closes the window within 10 ms; the closing hands over 64, and ExitInstance
// writes it.
TEST(AppLifecycleTest, TheExitCommandClosesThroughTheApplicationAndSaves) {
    MascotSim m;
    m.Embed({test::kIdlePattern});
    m.AddEditor();
    ASSERT_TRUE(m.Start());
    m.RunUntil(200);
    m.Frame()->Tracker().SetPositionPercent(64);
    m.Desktop().PostCommand(m.Id(), ID_APP_EXIT);
    m.RunUntil(210);
    EXPECT_TRUE(m.Desktop().MainWindowDestroyed());
    m.app->DeleteMainWindow();
    m.app->ExitInstance();
    EXPECT_NE(m.SettingsFile().find("Position=64"), std::string::npos);
}

}  // namespace
}  // namespace mascot
