/*
 * Tests SettingsStore, which reads and writes integer keys in its build's "Mascot-<tag>" section
 * of savedata.dat, in the directory handed to OpenSettingsStore. A read gives the caller's default
 * when the file, the key or a value is missing, and never creates the file. Stores with different
 * tags share the file, each changing only its own section. One test forks two writers to show
 * concurrent writes lose no key and a reader never sees a partial file. Another counts reads to
 * show a ReadScope reads the file once until a write.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/ProfileText.h"
#include "app/SettingsStore.h"
#include "backends/posix/PosixFileSystem.h"
#include "support/TempDir.h"

namespace mascot {
namespace {

TEST(SettingsStoreTest, ReadsDefaultsUntilWrittenThenReadsBack) {
    test::TempDir dir;
    PosixFileSystem files;
    SettingsStore store(files, "CAT");
    ASSERT_TRUE(store.OpenSettingsStore(dir.Dir()));
    // The file is always savedata.dat inside the opened directory.
    EXPECT_EQ(*store.Path(), dir.Dir() + "savedata.dat");

    EXPECT_EQ(store.ReadSettingInt("Position", 90), 90);
    EXPECT_FALSE(dir.Exists("savedata.dat"));
    EXPECT_TRUE(store.WriteSettingInt("Position", 37));
    EXPECT_TRUE(store.WriteSettingInt("Pattern", -2));
    EXPECT_EQ(store.ReadSettingInt("position", 90), 37);
    EXPECT_EQ(store.ReadSettingInt("Pattern", 0), -2);
    EXPECT_EQ(store.ReadSettingInt("Fixed", 4), 4);
    // Keys appear in the order first written, with CRLF endings.
    EXPECT_EQ(dir.Read("savedata.dat"), "[Mascot-CAT]\r\nPosition=37\r\nPattern=-2\r\n");
}

TEST(SettingsStoreTest, HandWrittenKeysAndEmptyValues) {
    test::TempDir dir;
    dir.Write("savedata.dat", "[Mascot-CAT]\nScriptKey= 12 \nEmpty=\n");
    PosixFileSystem files;
    SettingsStore store(files, "CAT");
    ASSERT_TRUE(store.OpenSettingsStore(dir.Dir()));
    EXPECT_EQ(store.ReadSettingInt("scriptkey", 0), 12);
    // An empty value reads as the default, not as 0, and spaces around a number do not stop it
    // parsing.
    EXPECT_EQ(store.ReadSettingInt("Empty", 55), 55);
}

// A later write to CAT changes its value in place and leaves DOG's section where it was.
TEST(SettingsStoreTest, TwoBuildsKeepToTheirOwnSections) {
    test::TempDir dir;
    PosixFileSystem files;
    SettingsStore cat(files, "CAT");
    SettingsStore dog(files, "DOG");
    ASSERT_TRUE(cat.OpenSettingsStore(dir.Dir()));
    ASSERT_TRUE(dog.OpenSettingsStore(dir.Dir()));
    EXPECT_TRUE(cat.WriteSettingInt("Position", 10));
    EXPECT_TRUE(dog.WriteSettingInt("Position", 20));
    EXPECT_TRUE(cat.WriteSettingInt("Position", 11));
    EXPECT_EQ(cat.ReadSettingInt("Position", 0), 11);
    EXPECT_EQ(dog.ReadSettingInt("Position", 0), 20);
    EXPECT_EQ(dir.Read("savedata.dat"), "[Mascot-CAT]\r\nPosition=11\r\n[Mascot-DOG]\r\nPosition=20\r\n");
}

// Both a missing and an empty directory fail with NoFile and leave no path; writes then fail with
// NoFile and reads give the default.
TEST(SettingsStoreTest, WithoutADirectoryReadsGiveDefaultsAndWritesDoNothing) {
    PosixFileSystem files;
    SettingsStore store(files, "CAT");
    for (const std::optional<std::string>& dir :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        const auto opened = store.OpenSettingsStore(dir);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.Error(), SettingsFault::NoFile);
        EXPECT_FALSE(store.Path().has_value());
        const auto written = store.WriteSettingInt("Position", 5);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.Error(), SettingsFault::NoFile);
        EXPECT_EQ(store.ReadSettingInt("Position", 90), 90);
    }
    EXPECT_FALSE(std::filesystem::exists("savedata.dat"));
}

// Several mascots share the file. Two processes write their own sections many times at once
// while this one keeps reading: every read must see a whole file, and at the end every key
// holds its writer's last value.
TEST(SettingsStoreTest, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
    test::TempDir dir;
    // Hand-written lines that every rewrite by either child must keep.
    dir.Write("savedata.dat", "; kept by hand\r\n[Other]\r\nKeep=1\r\n");
    constexpr int kRounds = 100;
    constexpr int kKeys = 4;
    const char* tags[] = {"AAA", "BBB"};

    std::vector<pid_t> children;
    for (const char* tag : tags) {
        // Each child writes 400 values of round * 100 + key, so any value whose remainder by 100
        // equals its key number was written whole.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PosixFileSystem files;
            SettingsStore store(files, tag);
            bool ok = store.OpenSettingsStore(dir.Dir()).Ok();
            // The write is on the left of &&, so every write is still tried after a failure, and
            // ok stays false once any open or write has failed.
            for (int round = 0; round < kRounds; ++round)
                for (int key = 0; key < kKeys; ++key)
                    ok = store.WriteSettingInt("Key" + std::to_string(key), round * 100 + key).Ok() && ok;
            // _exit ends the child without running the exit handlers and static destructors it
            // inherited from the parent.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }

    PosixFileSystem files;
    int reads = 0;
    std::vector<int> statuses;
    // The parent keeps reading until both children are reaped, checking each read for the kept
    // section and well-formed values.
    while (statuses.size() < children.size()) {
        auto bytes = files.ReadFile(dir.File("savedata.dat"));
        ASSERT_TRUE(bytes.has_value());
        const std::string text(bytes->begin(), bytes->end());
        ASSERT_EQ(ProfileLookup(text, "Other", "Keep"), "1") << text;
        for (const char* tag : tags)
            for (int key = 0; key < kKeys; ++key) {
                const auto value =
                    ProfileLookup(text, std::string("Mascot-") + tag, "Key" + std::to_string(key));
                if (value) {
                    ASSERT_EQ(ProfileParseInt(*value) % 100, key) << text;
                }
            }
        ++reads;
        int status = 0;
        // WNOHANG returns 0 while both children still run, so reading goes on during their writes.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        ASSERT_GE(done, 0);
        if (done > 0)
            statuses.push_back(status);
    }
    for (int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(reads, 0);

    const std::string text = dir.Read("savedata.dat");
    // rfind from position 0 checks that the file still starts with the hand-written lines.
    EXPECT_EQ(text.rfind("; kept by hand\r\n[Other]\r\nKeep=1\r\n", 0), 0u) << text;
    for (const char* tag : tags)
        for (int key = 0; key < kKeys; ++key)
            EXPECT_EQ(ProfileLookup(text, std::string("Mascot-") + tag, "Key" + std::to_string(key)),
                      std::to_string((kRounds - 1) * 100 + key))
                << tag << key;
    // No temporary file is left behind.
    int files_in_dir = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files_in_dir;
    // Only savedata.dat remains in the directory.
    EXPECT_EQ(files_in_dir, 1);
}

// Counts the reads of a real file system.
class CountingFiles final : public FileSystem {
public:
    // Counts whole-file reads only; ReadRange passes through uncounted.
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
        ++reads;
        return m_files.ReadFile(path);
    }
    std::optional<std::vector<uint8_t>> ReadRange(const std::string& path, uint64_t offset,
                                                  uint32_t length) override {
        return m_files.ReadRange(path, offset, length);
    }
    std::optional<uint64_t> FileSize(const std::string& path) override { return m_files.FileSize(path); }
    bool UpdateFile(const std::string& path, const Edit& edit) override {
        return m_files.UpdateFile(path, edit);
    }

    int reads = 0;

private:
    PosixFileSystem m_files;
};

// A script run reads settings through a ReadScope: a pattern that reads in a loop costs one read
// and one parse of the file, however large, and a write of the store is seen by the next read.
TEST(SettingsStoreTest, AReadScopeReadsTheFileOnce) {
    test::TempDir dir;
    std::string text = "[Mascot-CAT]\r\nMood=3\r\n";
    for (int i = 0; i < 4000; ++i)
        text += "Filler" + std::to_string(i) + "=" + std::string(20, 'x') + "\r\n";  // about 100 KB
    dir.Write("savedata.dat", text);
    CountingFiles files;
    SettingsStore store(files, "CAT");
    ASSERT_TRUE(store.OpenSettingsStore(dir.Dir()));
    {
        // Inside the scope, 20000 reads cost one file read; a write makes the next read read the
        // file again, bringing the count to 2.
        const SettingsStore::ReadScope scope(store);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(store.ReadSettingInt(i % 2 ? "Mood" : "Filler3999", 0), i % 2 ? 3 : 0);
        EXPECT_EQ(files.reads, 1);
        ASSERT_TRUE(store.WriteSettingInt("Mood", 4));
        EXPECT_EQ(store.ReadSettingInt("mood", 0), 4);
        EXPECT_EQ(files.reads, 2);
    }
    // Once the scope has ended, a change from outside is seen and each read reads the file again,
    // so two reads bring the count to 4.
    dir.Write("savedata.dat", "[Mascot-CAT]\r\nMood=5\r\n");  // another process wrote
    EXPECT_EQ(store.ReadSettingInt("Mood", 0), 5);
    EXPECT_EQ(store.ReadSettingInt("Mood", 0), 5);
    EXPECT_EQ(files.reads, 4);  // outside a run every read reads the file
}

}  // namespace
}  // namespace mascot
