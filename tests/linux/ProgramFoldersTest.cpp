// Where the desktop program keeps its program directory, built or installed, and the run-time
// files an installed program reads from its shared data folder; its autostart entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "LinuxTestSupport.h"
#include "backends/linux/Autostart.h"
#include "backends/linux/ProgramFolders.h"
#include "backends/posix/PosixFileSystem.h"
#include "support/TempDir.h"

namespace mascot {
namespace {

using test::EnvScope;
using test::TempDir;

constexpr const char* kData = "../share/mascot";

TEST(ProgramFoldersTest, ChoosesTheExecutablesFolderOrTheUsersOwn) {
    TempDir root;
    std::filesystem::create_directories(root.File("build/bin"));
    std::filesystem::create_directories(root.File("usr/bin"));
    std::filesystem::create_directories(root.File("usr/share/mascot"));
    std::filesystem::create_directories(root.File("opt/mascot"));
    EnvScope data("XDG_DATA_HOME", root.File("home-data"));
    const std::string user = root.File("home-data/mascot/");

    // A build or an unpacked copy keeps everything beside itself.
    ProgramFolders built = ResolveProgramFolders(root.File("build/bin/mascot"), kData);
    EXPECT_EQ(built.programPath, root.File("build/bin/mascot"));
    EXPECT_EQ(built.programDir, root.File("build/bin/"));
    EXPECT_EQ(built.sharedDir, "");
    EXPECT_FALSE(root.Exists("home-data")) << "a built program made the per-user folder";

    // Installed (the data folder lies where the install puts it), even in a writable prefix.
    ProgramFolders installed = ResolveProgramFolders(root.File("usr/bin/mascot-suzume"), kData);
    EXPECT_EQ(installed.programPath, user + "mascot-suzume");
    EXPECT_EQ(installed.programDir, user);
    EXPECT_EQ(installed.sharedDir, root.File("usr/share/mascot/"));
    struct stat info {};
    ASSERT_EQ(::stat(user.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A copy in a folder the user may not write reads its files there and writes its own (a
    // folder that is gone stands for one when the tests run as root, who may write anywhere).
    ProgramFolders gone = ResolveProgramFolders(root.File("gone/mascot"), kData);
    EXPECT_EQ(gone.programDir, user);
    EXPECT_EQ(gone.sharedDir, root.File("gone/"));
    if (::geteuid() != 0) {
        ::chmod(root.File("opt/mascot").c_str(), 0555);
        ProgramFolders readOnly = ResolveProgramFolders(root.File("opt/mascot/mascot"), kData);
        ::chmod(root.File("opt/mascot").c_str(), 0755);
        EXPECT_EQ(readOnly.programDir, user);
        EXPECT_EQ(readOnly.sharedDir, root.File("opt/mascot/"));
    }
}

TEST(ProgramFoldersTest, FallsBackToHomeAndStaysBesideTheProgramWithoutOne) {
    TempDir root;
    std::filesystem::create_directories(root.File("usr/bin"));
    std::filesystem::create_directories(root.File("usr/share/mascot"));
    {
        EnvScope data("XDG_DATA_HOME", std::string("relative/data"));  // ignored: not absolute
        EnvScope home("HOME", root.Path().string());
        const ProgramFolders folders = ResolveProgramFolders(root.File("usr/bin/mascot"), kData);
        EXPECT_EQ(folders.programDir, root.File(".local/share/mascot/"));
    }
    {
        // A home that cannot hold the folder (a file is in the way): the program stays in its
        // own folder and still reads the installed files.
        root.Write("blocked", "");
        EnvScope data("XDG_DATA_HOME", root.File("blocked"));
        const ProgramFolders folders = ResolveProgramFolders(root.File("usr/bin/mascot"), kData);
        EXPECT_EQ(folders.programDir, root.File("usr/bin/"));
        EXPECT_EQ(folders.sharedDir, root.File("usr/share/mascot/"));
    }
}

TEST(ProgramFileSystemTest, ReadsMissingFilesFromTheSharedFolderAndWritesTheUsersOwn) {
    TempDir root;
    std::filesystem::create_directories(root.File("home/user"));
    std::filesystem::create_directories(root.File("usr/shared/sub"));
    root.Write("usr/shared/sa0014_.wav", "installed");
    root.Write("usr/shared/sa0015_.wav", "installed");
    root.Write("home/user/sa0015_.wav", "mine");
    root.Write("usr/shared/sub/x", "deeper");
    root.Write("usr/outside", "secret");
    PosixFileSystem posix;
    const std::string user = root.File("home/user/");
    ProgramFileSystem files(posix, ProgramFolders{user + "mascot", user, root.File("usr/shared/")}, "/");

    auto text = [&](const std::string& path) {
        const auto bytes = files.ReadFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    EXPECT_EQ(text(user + "sa0014_.wav"), "installed");
    EXPECT_EQ(text(user + "sa0015_.wav"), "mine") << "the user's own file wins";
    EXPECT_EQ(files.FileSize(user + "sa0014_.wav"), 9u);
    const auto range = files.ReadRange(user + "sa0014_.wav", 2, 3);
    ASSERT_TRUE(range);
    EXPECT_EQ(std::string(range->begin(), range->end()), "sta");
    // Only names directly in the folder are looked up: no subfolder, no way out.
    EXPECT_EQ(text(user + "sub/x"), "(none)");
    EXPECT_EQ(text(user + "../outside"), "(none)");
    EXPECT_EQ(text(user + "missing.wav"), "(none)");

    // Writes go to the program directory, and what is written there is read back.
    ASSERT_TRUE(files.UpdateFile(user + "savedata.dat", [](const auto&) { return std::string("[s]\n"); }));
    EXPECT_EQ(root.Read("home/user/savedata.dat"), "[s]\n");
    EXPECT_FALSE(root.Exists("usr/shared/savedata.dat"));
    EXPECT_EQ(text(user + "savedata.dat"), "[s]\n");
}

TEST(AutostartTest, QuotesTheProgramsPathForTheExecKey) {
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/bin/mascot", R"(Exec="/usr/bin/mascot")"},
        {"/home/a b/mascot", R"(Exec="/home/a b/mascot")"},
        {"/x/100%/$HOME/`id`/\"q\"/back\\slash", R"(Exec="/x/100%%/\\$HOME/\\`id\\`/\\"q\\"/back\\\\slash")"},
    };
    for (const Case& c : cases) {
        const auto entry = AutostartEntry("mascot", c.path);
        ASSERT_TRUE(entry) << c.path;
        EXPECT_NE(entry->find(std::string("\n") + c.exec + "\n"), std::string::npos) << *entry;
    }
    EXPECT_FALSE(AutostartEntry("mascot", "/tmp/line\nbreak/mascot"));
    EXPECT_FALSE(AutostartEntry("mascot", "/tmp/tab\tmascot"));
}

TEST(AutostartTest, WritesAndRemovesTheEntryInTheConfigFolder) {
    TempDir root;
    EnvScope config("XDG_CONFIG_HOME", root.File("conf"));
    PosixFileSystem files;
    const std::string entry = root.File("conf/autostart/mascot-suzume.desktop");
    EXPECT_EQ(AutostartPath("mascot-suzume"), entry);

    EXPECT_EQ(SetAutostart(files, true, "mascot-suzume", "/usr/bin/mascot-suzume"), std::nullopt);
    const std::string text = root.Read("conf/autostart/mascot-suzume.desktop");
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nExec=\"/usr/bin/mascot-suzume\"\n"), std::string::npos);
    // On twice is still one entry.
    EXPECT_EQ(SetAutostart(files, true, "mascot-suzume", "/usr/bin/mascot-suzume"), std::nullopt);
    EXPECT_EQ(root.Read("conf/autostart/mascot-suzume.desktop"), text);

    EXPECT_EQ(SetAutostart(files, false, "mascot-suzume", ""), std::nullopt);
    EXPECT_FALSE(root.Exists("conf/autostart/mascot-suzume.desktop"));
    EXPECT_EQ(SetAutostart(files, false, "mascot-suzume", ""), std::nullopt) << "off twice";

    // A folder where the entry should go: it cannot be removed, and the failure says so.
    std::filesystem::create_directories(entry + "/x");
    EXPECT_NE(SetAutostart(files, false, "mascot-suzume", ""), std::nullopt);
    EXPECT_NE(SetAutostart(files, true, "mascot-suzume", "/usr/bin/mascot-suzume"), std::nullopt);
}

}  // namespace
}  // namespace mascot
