// Files the program reads are whatever stands in its directory: only a regular file of sane size
// is read or edited, and anything else is found unreadable at once, without waiting on it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/posix/PosixFileSystem.h"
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

}  // namespace
}  // namespace mascot
