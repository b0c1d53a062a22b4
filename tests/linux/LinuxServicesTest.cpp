// The Linux clock, the profile file in the user's settings folder, and the program's own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QThread>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "LinuxTestSupport.h"
#include "backends/linux/LinuxServices.h"
#include "backends/posix/PosixFileSystem.h"
#include "support/TempDir.h"

// Path the test binary was started by; it is compared after canonical() since it may be relative
// or go through a link.
extern const char* g_testExecutable;

namespace mascot {
namespace {

using test::EnvScope;
using test::TempDir;

TEST(LinuxClockTest, TicksInMillisecondsAndTellsTheLocalTime) {
    LinuxClock clock;
    // The unsigned difference survives a wrap of the 32-bit count: 0xFFFFFFF0 then 0x20 gives
    // 0x30, which is 48 ms.
    const uint32_t before = clock.TickCount();
    QThread::msleep(60);
    const uint32_t elapsed = clock.TickCount() - before;  // wraps like the 32-bit count it is
    EXPECT_GE(elapsed, 60u);
    EXPECT_LT(elapsed, 2000u);

    const time_t reference = std::time(nullptr);
    const LocalTime now = clock.Now();
    tm fields{};
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute;
    fields.tm_sec = now.second;
    // tm counts years from 1900 and months from zero, and tm_isdst -1 lets mktime settle daylight
    // saving itself, so a summer time is not read an hour off.
    fields.tm_isdst = -1;
    const time_t back = std::mktime(&fields);  // also works out the day of the week
    EXPECT_LE(std::abs(static_cast<long>(back - reference)), 2L) << "not the local time";
    // mktime fills tm_wday with Sunday as 0, so dayOfWeek must count the same way.
    EXPECT_EQ(now.dayOfWeek, fields.tm_wday);
    EXPECT_LT(now.milliseconds, 1000);
}

TEST(XdgProfileFileTest, WritesIntoTheConfigFolderTheDesktopNames) {
    TempDir home;
    struct Case {
        const char* name;
        std::optional<std::string> config;
        std::string expected;
    };
    // The file is the program's base name plus .INI inside an absolute XDG_CONFIG_HOME, with a
    // trailing slash dropped; when that is unset or relative, HOME/.config is used instead.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", home.File("conf/deep"), home.File("conf/deep/mascot-kuro.INI")},
        {"XDG_CONFIG_HOME with a slash", home.File("conf2") + "/", home.File("conf2/mascot-kuro.INI")},
        {"no XDG_CONFIG_HOME", std::nullopt, home.File(".config/mascot-kuro.INI")},
        {"relative XDG_CONFIG_HOME", std::string("relative/conf"), home.File(".config/mascot-kuro.INI")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope homeVar("HOME", home.Path().string());
        EnvScope config("XDG_CONFIG_HOME", c.config);
        PosixFileSystem files;
        XdgProfileFile profile(files, "/opt/mascot/mascot-kuro");
        EXPECT_EQ(profile.Path(), c.expected);
        // Section and key names match regardless of case: all three writes land in [Kuro] under
        // the first spelling, and 12 replaces -7 under Count.
        ASSERT_TRUE(profile.WriteInt("Kuro", "Count", -7));
        ASSERT_TRUE(profile.WriteInt("kuro", "Other", 2147483647));
        ASSERT_TRUE(profile.WriteInt("KURO", "count", 12));
        const auto text = files.ReadFile(c.expected);
        ASSERT_TRUE(text);
        EXPECT_EQ(std::string(text->begin(), text->end()), "[Kuro]\r\nCount=12\r\nOther=2147483647\r\n");
        struct stat info {};
        ASSERT_EQ(::stat(c.expected.substr(0, c.expected.rfind('/')).c_str(), &info), 0);
        // Mask 077 picks the group and other permission bits, which must all be clear.
        EXPECT_EQ(info.st_mode & 077, 0u) << "a settings folder it made is open to others";
        // Clears the file so the next case starts empty; conf2 needs no clearing because only one
        // case uses it.
        std::filesystem::remove_all(home.File("conf"));
        std::filesystem::remove_all(home.File(".config"));
    }
}

TEST(XdgProfileFileTest, RefusesNamesThatWouldWriteLinesOfTheirOwn) {
    TempDir dir;
    EnvScope config("XDG_CONFIG_HOME", dir.Path().string());
    PosixFileSystem files;
    XdgProfileFile profile(files, "/usr/bin/mascot");
    ASSERT_TRUE(profile.WriteInt("\x83L\x83\x83\x83\x89", "Key", 1));  // a Shift-JIS title stays bytes
    // A CR/LF or newline would start a line of its own, and = would split key from value; the NUL
    // survives through the explicit length 3, and the key may not be empty.
    const std::pair<std::string, std::string> refused[] = {
        {"A\r\n[Evil]", "Key"}, {"A", "Key\nX=1"}, {"A", "K=ey"}, {std::string("A\0B", 3), "Key"}, {"A", ""},
    };
    for (const auto& [section, key] : refused) {
        SCOPED_TRACE(section + "/" + key);
        EXPECT_FALSE(profile.WriteInt(section, key, 2));
    }
    // Only the first write is in the file, so each refused call left it untouched.
    EXPECT_EQ(dir.Read("mascot.INI"), "[\x83L\x83\x83\x83\x89]\r\nKey=1\r\n");
}

TEST(LinuxProgramInfoTest, NamesTheRunningExecutable) {
    LinuxProgramInfo program;
    ASSERT_NE(g_testExecutable, nullptr);
    EXPECT_EQ(program.ExecutablePath(), std::filesystem::canonical(g_testExecutable).string());
    EXPECT_EQ(program.PathSeparators(), "/");
}

}  // namespace
}  // namespace mascot
