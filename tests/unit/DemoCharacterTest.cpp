// The demo character as the build packs it from res/characters/demo: it passes kqtool check,
// holds what its manifest says, and its patterns do what they are written to do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/MascotData.h"
#include "backends/posix/PosixFileSystem.h"
#include "script/ContainerCodeCheck.h"
#include "script/Interpreter.h"
#include "data/Random.h"
#include "support/RecordingScriptHost.h"
#include "support/Sjis.h"

namespace mascot {
namespace {

using ::testing::ElementsAre;

// Reads the demo container from the path the build defines; a failed read is recorded as a test
// failure, and callers go on with an empty buffer.
std::vector<uint8_t> DemoBytes() {
    const auto bytes = PosixFileSystem().ReadFile(MASCOT_DEMO_CONTAINER);
    EXPECT_TRUE(bytes) << MASCOT_DEMO_CONTAINER;
    return bytes.value_or(std::vector<uint8_t>{});
}

TEST(DemoCharacterTest, PassesKqtoolCheckWithoutFindings) {
    // Stderr is merged into the pipe, so anything the tool prints there also breaks the exact
    // match with the single verdict line.
    const std::string command = std::string(MASCOT_KQTOOL_PATH) + " check " + MASCOT_DEMO_CONTAINER + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // fread returns 0 at the end of the output or on an error, which ends the loop.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose returns the shell's wait status, which the WIF macros decode into a normal exit and
    // its code.
    const int status = pclose(pipe);
    EXPECT_EQ(out, "verdict: ok\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DemoCharacterTest, HoldsWhatItsManifestSays) {
    const std::vector<uint8_t> bytes = DemoBytes();
    const MascotData data(bytes);
    ASSERT_TRUE(data.IsUsable());
    EXPECT_EQ(data.Version(), 302);
    EXPECT_EQ(data.FrameWidth(), 112);
    EXPECT_EQ(data.FrameHeight(), 160);
    // Title and pattern names are stored as Shift JIS and converted to UTF-8 before comparing.
    EXPECT_EQ(test::SjisToUtf8(std::string(*data.Title())), "デモ");
    EXPECT_EQ(data.Table()->DefaultPattern(), 1);
    EXPECT_EQ(data.Table()->DefaultPosition(), 90);
    ASSERT_EQ(data.Directory()->ImageCount(), 8);
    const auto body = data.Image(0);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->BitCount(), 8);
    EXPECT_EQ(body->Width(), 112);
    EXPECT_EQ(body->Height(), 160);
    // Images 5 to 7 are one-bit masks, and only image 7 is stored in packed form.
    for (uint16_t n = 5; n < 8; ++n) {
        const auto mask = data.Image(n);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->BitCount(), 1);
        EXPECT_EQ(mask->IsPackedMask(), n == 7);
    }
    ASSERT_EQ(data.PatternCount(), 2);
    EXPECT_EQ(test::SjisToUtf8(*data.PatternName(0)), "のんびり");
    EXPECT_EQ(test::SjisToUtf8(*data.PatternName(1)), "すやすや");
}

// The everyday pattern sets up its shapes and height, rests 4 to 9 s, blinks in 50 ms frames,
// and hops when clicked.
TEST(DemoCharacterTest, IdleBlinksAndHopsOnAClick) {
    const std::vector<uint8_t> bytes = DemoBytes();
    const MascotData data(bytes);
    test::RecordingScriptHost host;
    // The host gets copies of both patterns' bytes, indexed as in the table.
    host.SetPatterns({std::vector<uint8_t>(PatternExtent(data, 0)->begin(), PatternExtent(data, 0)->end()),
                      std::vector<uint8_t>(PatternExtent(data, 1)->begin(), PatternExtent(data, 1)->end())});
    ScriptState state;
    // The run starts at pattern 1, the table's default pattern checked above.
    SelectInitialPattern(state, host, 1);
    // Seeding fixes the random rest, though only its range is checked.
    host.random.Seed(1);
    // The first run stops at Wait after seven host calls: three shapes made, the shape and height
    // set, frame 0 drawn, then one timer.
    EXPECT_EQ(RunScript(state, host), RunEnd::Wait);
    ASSERT_EQ(host.events.size(), 7u) << ::testing::PrintToString(host.events);
    EXPECT_THAT(std::vector<std::string>(host.events.begin(), host.events.begin() + 6),
                ElementsAre("MakeShape 98 5", "MakeShape 98 6", "MakeShape 98 7", "SetShape 0",
                            "SetHeight 117", "Draw 0"));
    const std::string& wait = host.events.back();
    ASSERT_TRUE(wait.starts_with("SetTimer 1 ")) << wait;
    // The delay follows the 11-character prefix "SetTimer 1 ".
    const int delay = std::stoi(wait.substr(11));
    EXPECT_GE(delay, 4000);
    EXPECT_LT(delay, 9000);

    host.events.clear();
    // Each further run resumes after the timer and draws one blink frame, 1, 2, then 1, each for
    // 50 ms.
    for (int frame = 0; frame < 3; ++frame)
        RunScript(state, host);
    EXPECT_THAT(host.events,
                ElementsAre("Draw 1", "SetTimer 1 50", "Draw 2", "SetTimer 1 50", "Draw 1", "SetTimer 1 50"));

    ASSERT_NE(state.m_clickTarget, kNoClickHandler);
    host.events.clear();
    // Setting the program counter to the click target runs the click handler directly.
    state.m_pc = state.m_clickTarget;
    RunScript(state, host);
    EXPECT_THAT(host.events, ElementsAre("SetShape 1", "Draw 3", "SetTimer 1 50"));
}

}  // namespace
}  // namespace mascot
