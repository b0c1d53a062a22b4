// Long and crowded runs of the real tool: each shipped character lives a virtual day under a
// restless user, and several mascots close and start again and again against one settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/ProfileText.h"
#include "support/TempDir.h"
#include "ui/ContextMenu.h"

extern char** environ;

namespace mascot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsKeys[] = {"TopMost", "Position", "Pattern", "Fixed", "UseSound", "Scale"};

struct Finished {
    int status = -1;  // the exit status, -1 for a signal
    long peakKilobytes = 0;
};

// Runs a shell command line; its status and the peak memory of what it ran.
Finished Shell(const std::string& command) {
    const char* argv[] = {"/bin/bash", "-o", "pipefail", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    Finished finished;
    if (posix_spawn(&pid, "/bin/bash", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return finished;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        finished.status = WEXITSTATUS(status);
    finished.peakKilobytes = usage.ru_maxrss;
    return finished;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// What a restless user does over `seconds`: every one to seven virtual minutes a click (now and
// then two in a row, a double click), a drag, a pattern or the about box from the menu, or the
// settings dialog answered with a position (sometimes out of range), a tracking mode and the
// front check box, by OK or Cancel.
std::string UserInputs(uint64_t seconds, uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::ostringstream out;
    for (uint64_t t = 5000; t < seconds * 1000; t += static_cast<uint64_t>(pick(60, 420)) * 1000) {
        switch (pick(0, 5)) {
            case 0:
                out << " --click " << t;
                if (pick(0, 2) == 0)
                    out << " --click " << t + 150;
                break;
            case 1:
                out << " --drag " << t << ":" << pick(-400, 400);
                break;
            case 2:
                out << " --command " << t << ":" << pick(ID_PATTERN_RANDOM, ID_PATTERN_LAST);
                break;
            case 3:
                out << " --command " << t << ":" << ID_APP_ABOUT;
                break;
            default:
                out << " --settings " << t << ":pos=" << pick(-5, 120) << ",fixed=" << pick(0, 2)
                    << ",topmost=" << pick(0, 1) << (pick(0, 3) == 0 ? ",cancel" : ",ok");
                break;
        }
    }
    return out.str();
}

// The settings file holds one section for `section` with every key the program saves, each an
// integer, and nothing but sections, entries, comments and blank lines.
void ExpectIntactSettings(const std::string& text, const std::string& section) {
    std::istringstream lines(text);
    int headers = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool entry = line.find('=') != std::string::npos;
        const bool header = line.size() > 2 && line.front() == '[' && line.back() == ']';
        EXPECT_TRUE(line.empty() || line[0] == ';' || entry || header) << "line: " << line;
        headers += line == "[" + section + "]";
    }
    EXPECT_EQ(headers, 1) << text;
    for (const char* key : kSettingsKeys) {
        const auto value = ProfileLookup(text, section, key);
        ASSERT_TRUE(value) << key << " missing from\n" << text;
        EXPECT_EQ(std::to_string(ProfileParseInt(*value)), *value) << key;
    }
}

class CharacterSoakTest : public ::testing::TestWithParam<const char*> {};

// A virtual day of each character: no crash and no sanitizer report (either would end the run
// with another status), no halt but at SetPosition, the memory of a day no more than that of an
// hour, and the settings file intact at the end.
TEST_P(CharacterSoakTest, ADayOfRandomUseEndsCleanly) {
    test::TempDir dir;
    const std::string file = std::string(MASCOT_CHARACTERS_DIR) + "/" + GetParam() + ".kq";
    ASSERT_TRUE(fs::exists(file)) << file;
    const auto run = [&](uint64_t seconds, const std::string& halts) {
        // Only the halts are kept: a day prints too many lines to hold.
        return Shell("ASAN_OPTIONS=quarantine_size_mb=0:${ASAN_OPTIONS:-} " + Quoted(MASCOT_KQTOOL_PATH) +
                     " run --seconds " + std::to_string(seconds) + " --dir " + Quoted(dir.Dir()) +
                     UserInputs(seconds, 7) + " " + Quoted(file) + " 2>" + Quoted(dir.File("stderr.txt")) +
                     " | { grep '\"ev\":\"halt\"' || true; } >" + Quoted(dir.File(halts)));
    };
    const Finished hour = run(3600, "halts-hour.txt");
    ASSERT_EQ(hour.status, 0) << dir.Read("stderr.txt");
    const Finished day = run(86400, "halts-day.txt");
    const std::string stderrText = dir.Read("stderr.txt");
    ASSERT_EQ(day.status, 0) << stderrText;
    EXPECT_THAT(stderrText, ::testing::Not(::testing::HasSubstr("Sanitizer")));
    EXPECT_THAT(stderrText, ::testing::Not(::testing::HasSubstr("runtime error")));
    std::istringstream halts(dir.Read("halts-day.txt"));
    for (std::string line; std::getline(halts, line);)
        EXPECT_THAT(line, ::testing::HasSubstr(R"("reason":"setposition")"));
    EXPECT_LT(day.peakKilobytes - hour.peakKilobytes, 8 * 1024)
        << hour.peakKilobytes << " KB for an hour, " << day.peakKilobytes << " KB for a day";
    ::testing::Test::RecordProperty("peak_kb_hour", std::to_string(hour.peakKilobytes));
    ::testing::Test::RecordProperty("peak_kb_day", std::to_string(day.peakKilobytes));
    ExpectIntactSettings(dir.Read("savedata.dat"), "Mascot-TEST");
}

INSTANTIATE_TEST_SUITE_P(Shipped, CharacterSoakTest, ::testing::Values("demo", "neko", "suzume"));

// Four mascots of two characters, each under its own tag, closing and starting again in a loop
// against one settings file, while a reader looks at the file as often as it can: every look
// finds a whole file, no section once written goes missing, and at the end every section holds
// the position its mascot's last run was given.
TEST(ManyProcessesTest, MascotsClosingAndStartingShareOneSettingsFileWithoutLoss) {
    test::TempDir dir;
    constexpr int kProcesses = 4;
    constexpr int kRounds = 12;
    std::atomic<bool> done{false};
    std::atomic<int> looks{0};
    std::vector<std::string> faults;
    std::thread reader([&] {
        int sectionsSeen = 0;
        while (!done) {
            const std::string text = dir.Read("savedata.dat");
            int sections = 0;
            for (int i = 0; i < kProcesses; ++i)
                sections += ProfileLookup(text, "Mascot-P" + std::to_string(i), "Position").has_value();
            if (sections < sectionsSeen && faults.size() < 5)
                faults.push_back("a section went missing:\n" + text);
            if (!text.empty() && text.back() != '\n' && faults.size() < 5)
                faults.push_back("a file cut short:\n" + text);
            sectionsSeen = std::max(sectionsSeen, sections);
            ++looks;
        }
    });
    std::vector<std::thread> mascots;
    std::vector<int> failures(kProcesses, 0);
    for (int i = 0; i < kProcesses; ++i) {
        mascots.emplace_back([&, i] {
            const std::string file = std::string(MASCOT_CHARACTERS_DIR) + (i % 2 ? "/neko.kq" : "/demo.kq");
            for (int round = 1; round <= kRounds; ++round) {
                const Finished run =
                    Shell(Quoted(MASCOT_KQTOOL_PATH) + " run --seconds 2 --tag P" + std::to_string(i) +
                          " --position " + std::to_string(round) + " --dir " + Quoted(dir.Dir()) + " " +
                          Quoted(file) + " >/dev/null 2>&1");
                failures[i] += run.status != 0;
            }
        });
    }
    for (std::thread& mascot : mascots)
        mascot.join();
    done = true;
    reader.join();
    EXPECT_THAT(failures, ::testing::Each(0));
    EXPECT_THAT(faults, ::testing::IsEmpty());
    EXPECT_GT(looks.load(), kProcesses * kRounds);
    const std::string text = dir.Read("savedata.dat");
    for (int i = 0; i < kProcesses; ++i) {
        SCOPED_TRACE(i);
        ExpectIntactSettings(text, "Mascot-P" + std::to_string(i));
        EXPECT_EQ(ProfileLookup(text, "Mascot-P" + std::to_string(i), "Position"), std::to_string(kRounds));
    }
}

}  // namespace
}  // namespace mascot
