/*
 * Tests SavedSettings, which loads a mascot's settings through a SettingsStore and writes them
 * back with Save. SettingsOnDisk declares a temporary directory, the POSIX file system, a store
 * for build "CAT" and the settings in that order. Members are built in declaration order, so each
 * exists before the next one uses it. Save writes TopMost, Position, Pattern, Fixed, UseSound and
 * Scale one key at a time. A file system that refuses chosen writes shows that one refused key
 * neither stops the others nor hides the failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/SavedSettings.h"
#include "app/SettingsStore.h"
#include "backends/posix/PosixFileSystem.h"
#include "data/ProfileText.h"
#include "ports/FileSystem.h"
#include "support/TempDir.h"

namespace mascot {
namespace {

// The section the "CAT" store reads and writes.
constexpr const char* kSection = "Mascot-CAT";

struct SettingsOnDisk {
    test::TempDir dir;
    PosixFileSystem files;
    SettingsStore store{files, "CAT"};
    SavedSettings settings{store};

    SettingsOnDisk() { EXPECT_TRUE(store.OpenSettingsStore(dir.Dir())); }
    // Reads the file again on each call; std::nullopt when the key is absent.
    std::optional<std::string> Saved(const char* key) const {
        return ProfileLookup(dir.Read("savedata.dat"), kSection, key);
    }
};

// Taken with the next test's {0, 7, 2, 1}, UserSettings holds AutoAnimation, TopMost, Fixed and
// UseSound in that order, so the default has AutoAnimation on. Load alone never creates the file;
// Save then writes the six keys with CRLF endings, Position defaulting to 90.
TEST(SavedSettingsTest, WithoutAFileTheDefaultsHoldAndTheExitWritesSixKeysInOrder) {
    SettingsOnDisk disk;
    disk.settings.Load();
    EXPECT_EQ(disk.settings.User(), (UserSettings{1, 0, 0, 0}));
    EXPECT_EQ(disk.settings.StoredPosition(), std::nullopt);
    EXPECT_EQ(disk.settings.StoredPattern(), std::nullopt);
    EXPECT_FALSE(disk.dir.Exists("savedata.dat"));
    EXPECT_TRUE(disk.settings.Save());
    EXPECT_EQ(disk.dir.Read("savedata.dat"),
              "[Mascot-CAT]\r\nTopMost=0\r\nPosition=90\r\nPattern=0\r\nFixed=0\r\nUseSound=0\r\nScale=0\r\n");
}

// What the file holds comes back unchecked (the window clamps its own copies) and goes back out
// unchanged unless the run changed it; AutoAnimation is never written, whatever the run did.
TEST(SavedSettingsTest, TheRunsChangesAndTheHandedBackPlaceAreSavedAutoAnimationNever) {
    SettingsOnDisk disk;
    disk.dir.Write("savedata.dat",
                   "[Mascot-CAT]\nAutoAnimation=0\nTopMost=7\nUseSound=1\nPosition=250\n"
                   "Pattern=-4\nFixed=2\nScript=5\n");
    disk.settings.Load();
    EXPECT_EQ(disk.settings.User(), (UserSettings{0, 7, 2, 1}));
    EXPECT_EQ(disk.settings.StoredPosition(), 250);
    EXPECT_EQ(disk.settings.StoredPattern(), -4);

    ASSERT_TRUE(disk.settings.Save());
    EXPECT_EQ(disk.Saved("TopMost"), "7");
    EXPECT_EQ(disk.Saved("Position"), "250");
    EXPECT_EQ(disk.Saved("Pattern"), "-4");

    // These change only what the next Save writes. AutoAnimation stays "0" in the file, and
    // Script, which SavedSettings never touches, is kept.
    disk.settings.SetUser(UserSettings{1, 1, 0, 0});
    disk.settings.HandBack(33, 2);
    ASSERT_TRUE(disk.settings.Save());
    EXPECT_EQ(disk.Saved("AutoAnimation"), "0");
    EXPECT_EQ(disk.Saved("TopMost"), "1");
    EXPECT_EQ(disk.Saved("Position"), "33");
    EXPECT_EQ(disk.Saved("Pattern"), "2");
    EXPECT_EQ(disk.Saved("Fixed"), "0");
    EXPECT_EQ(disk.Saved("UseSound"), "0");
    EXPECT_EQ(disk.Saved("Script"), "5");
}

// One file in memory whose writes can be refused one by one.
class RefusingFiles final : public FileSystem {
public:
    std::string text;
    // -1 refuses no write.
    int refuse = -1;  // the index of the write to refuse
    int writes = 0;

    std::optional<std::vector<uint8_t>> ReadFile(const std::string&) override {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    std::optional<std::vector<uint8_t>> ReadRange(const std::string&, uint64_t, uint32_t) override {
        return std::nullopt;
    }
    std::optional<uint64_t> FileSize(const std::string&) override { return text.size(); }
    bool UpdateFile(const std::string&, const Edit& edit) override {
        // The count rises before the check, so a refused write is still counted.
        if (writes++ == refuse)
            return false;
        if (auto updated = edit(text))
            text = *updated;
        return true;
    }
};

// Refusing write 1, the second one, drops Position: all six writes are tried and the file holds
// the other five, including HandBack's Pattern=3. Save reports WriteFailed, and the next Save
// succeeds once nothing is refused.
TEST(SavedSettingsTest, ARefusedWriteFailsTheSaveButTheOtherKeysAreStillWritten) {
    RefusingFiles files;
    SettingsStore store(files, "CAT");
    ASSERT_TRUE(store.OpenSettingsStore(std::string("/mascot/")));
    SavedSettings settings(store);
    settings.Load();
    settings.HandBack(40, 3);
    files.refuse = 1;  // "Position"
    const auto saved = settings.Save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error(), SettingsFault::WriteFailed);
    EXPECT_EQ(files.writes, 6);
    EXPECT_EQ(files.text, "[Mascot-CAT]\r\nTopMost=0\r\nPattern=3\r\nFixed=0\r\nUseSound=0\r\nScale=0\r\n");
    files.refuse = -1;
    EXPECT_TRUE(settings.Save());
}

}  // namespace
}  // namespace mascot
