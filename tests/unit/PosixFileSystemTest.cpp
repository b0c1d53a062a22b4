// Files the program reads are whatever stands in its directory: only a regular file of sane size
// is read or edited, and anything else is found unreadable at once, without waiting on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "backends/posix/PosixFileSystem.h"
#include "support/TempDir.h"

namespace mascot {
namespace {

TEST(PosixFileSystemTest, OnlyRegularFilesOfSaneSizeAreReadOrEdited) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder"));
    dir.Write("huge", "");
    std::filesystem::resize_file(dir.File("huge"), PosixFileSystem::kMaxReadSize + 1);  // sparse
    PosixFileSystem files;
    for (const std::string& path : {dir.File("fifo"), dir.File("folder"), std::string("/dev/zero"),
                                    dir.File("huge"), dir.File("missing/file")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(files.ReadFile(path));
        // A range of a large regular file (an archive's data) is read as asked.
        const bool large = path == dir.File("huge");
        EXPECT_EQ(files.ReadRange(path, 0, 16).has_value(), large);
        EXPECT_EQ(files.FileSize(path).has_value(), large);
        bool edited = false;
        EXPECT_FALSE(files.UpdateFile(path, [&](const std::optional<std::string>&) {
            edited = true;
            return std::optional<std::string>("x");
        }));
        EXPECT_FALSE(edited);
    }
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // left as it was

    dir.Write("plain", "abc");
    EXPECT_EQ(files.ReadFile(dir.File("plain")), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(files.ReadRange(dir.File("plain"), 1, 16), (std::vector<uint8_t>{'b', 'c'}));
}

// An edit that adds one to the number the file holds (0 when there is no file).
std::optional<std::string> Increment(const std::optional<std::string>& current) {
    return std::to_string((current ? std::stoi(*current) : 0) + 1);
}

TEST(PosixFileSystemTest, AMissingFileReadsAsNothingAndAnUpdateCreatesIt) {
    test::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.File("settings.ini");
    EXPECT_FALSE(files.ReadFile(path));
    EXPECT_FALSE(files.ReadRange(path, 0, 4));
    EXPECT_FALSE(files.FileSize(path));
    std::optional<std::optional<std::string>> seen;
    EXPECT_TRUE(files.UpdateFile(path, [&](const std::optional<std::string>& current) {
        seen = current;
        return std::optional<std::string>("[A]\r\n");
    }));
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->has_value());  // the edit was told there is no file
    EXPECT_EQ(files.ReadFile(path), (std::vector<uint8_t>{'[', 'A', ']', '\r', '\n'}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PosixFileSystemTest, ADirectoryWhereTheFileShouldBeIsLeftAlone) {
    test::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.File("settings.ini");
    std::filesystem::create_directory(path);
    dir.Write("settings.ini/inside", "kept");
    EXPECT_FALSE(files.UpdateFile(path, Increment));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(files.ReadFile(dir.File("settings.ini/inside")), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PosixFileSystemTest, AReadOnlyFileIsReadAndKeepsItsMode) {
    test::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.File("settings.ini");
    dir.Write("settings.ini", "7");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(files.ReadFile(path), (std::vector<uint8_t>{'7'}));
    const bool updated = files.UpdateFile(path, Increment);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    if (::geteuid() == 0) {
        // The superuser may write any file: the new contents replace it, still read-only.
        EXPECT_TRUE(updated);
        EXPECT_EQ(files.ReadFile(path), (std::vector<uint8_t>{'8'}));
    } else {
        EXPECT_FALSE(updated);
        EXPECT_EQ(files.ReadFile(path), (std::vector<uint8_t>{'7'}));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Makes `home` refuse new entries while `file` in it stays writable, in this (child) process:
// its mode bits for an ordinary user; for the superuser, who ignores them, a read-only bind mount
// of the directory with a writable bind mount of the file's other name `writable` on top. 77
// when the superuser may not mount here.
int MakeDirectoryReadOnly(const std::string& home, const std::string& file, const std::string& writable) {
    if (::geteuid() != 0)
        return ::chmod(home.c_str(), 0555) == 0 ? 0 : 2;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 77;
    const bool mounted =
        ::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
        ::mount(writable.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0;
    return mounted ? 0 : 77;
}

TEST(PosixFileSystemTest, AWritableFileInAReadOnlyDirectoryIsRewrittenInPlace) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("home"));
    const std::string home = dir.File("home");
    const std::string path = home + "/settings.ini";
    dir.Write("home/settings.ini", "0099");  // longer than what replaces it
    std::filesystem::create_hard_link(path, dir.File("other-name"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (const int status = MakeDirectoryReadOnly(home, path, dir.File("other-name")); status != 0)
            ::_exit(status);
        // The directory really refuses a new file, whoever runs this.
        const int probe = ::open((home + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (probe >= 0)
            ::_exit(3);
        PosixFileSystem files;
        ::_exit(files.UpdateFile(path, Increment) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(home.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the superuser may not mount here, and ignores a directory's mode bits";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.Read("home/settings.ini"), "100");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 1);  // no temporary left
}

TEST(PosixFileSystemTest, ASymbolicLinkIsWrittenThroughAndKept) {
    test::TempDir dir;
    PosixFileSystem files;
    dir.Write("real.ini", "7");
    std::filesystem::create_symlink("real.ini", dir.File("settings.ini"));
    std::filesystem::create_symlink("later.ini", dir.File("dangling.ini"));
    EXPECT_TRUE(files.UpdateFile(dir.File("settings.ini"), Increment));
    EXPECT_TRUE(files.UpdateFile(dir.File("dangling.ini"), Increment));
    for (const auto& [link, target, text] :
         {std::tuple{"settings.ini", "real.ini", "8"}, std::tuple{"dangling.ini", "later.ini", "1"}}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link)));
        EXPECT_EQ(std::filesystem::read_symlink(dir.File(link)), target);
        EXPECT_EQ(dir.Read(target), text);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);
}

TEST(PosixFileSystemTest, LockedUpdatesFromTwoProcessesLoseNoIncrement) {
    test::TempDir dir;
    const std::string path = dir.File("counter");
    constexpr int kEach = 200;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixFileSystem files;
        int failures = 0;
        for (int i = 0; i < kEach; ++i)
            failures += files.UpdateFile(path, Increment) ? 0 : 1;
        ::_exit(failures == 0 ? 0 : 1);
    }
    PosixFileSystem files;
    int failures = 0;
    for (int i = 0; i < kEach; ++i) {
        failures += files.UpdateFile(path, Increment) ? 0 : 1;
        // Every read sees a whole file, never a part of one being written.
        const auto bytes = files.ReadFile(path);
        ASSERT_TRUE(bytes);
        ASSERT_FALSE(bytes->empty());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failures, 0);
    const auto bytes = files.ReadFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::to_string(2 * kEach));
}

}  // namespace
}  // namespace mascot
