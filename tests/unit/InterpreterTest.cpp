/*
 * Exercises the script interpreter through a fixture that assembles pattern texts with Asm, hands
 * them to a RecordingScriptHost and selects the first pattern, then calls RunScript. The host
 * records each effect as a text event, so most tests compare that event list, the ScriptState
 * variables and the program counter with values worked out by hand. A run stops at a wait, a
 * pattern change, SetPosition, the instruction budget or a fault. A later Run resumes from the
 * saved program counter, and tests simulate a click by setting that counter to the stored click
 * target. The host's generator is seeded before each test so that random waits and pattern picks
 * repeat.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/StringChains.h"
#include "script/Interpreter.h"
#include "data/Random.h"
#include "script/ScriptReader.h"
#include "support/RecordingScriptHost.h"
#include "support/ScriptAsm.h"

namespace mascot {
namespace {

using test::Asm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Seed given to the host's generator in SetUp; tests that check drawn numbers reseed with 1
// themselves.
constexpr uint32_t kSeed = 20260104;

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override { host.random.Seed(kSeed); }

    // Makes the assembled texts the container's patterns and the first one current.
    void Load(std::initializer_list<std::string_view> texts, uint16_t version = kDefaultVersion) {
        std::vector<std::vector<uint8_t>> patterns;
        for (std::string_view text : texts)
            patterns.push_back(Asm(text, version));
        LoadBytes(patterns, version);
    }
    void LoadBytes(const std::vector<std::vector<uint8_t>>& patterns, uint16_t version = kDefaultVersion) {
        host.version = version;
        host.SetPatterns(patterns);
        // Byte size of the first pattern, which tests compare with the program counter to show a
        // run consumed every byte of it.
        m_size = patterns.empty() ? 0 : static_cast<int32_t>(patterns[0].size());
        // Choice 1 selects pattern index 0 without arming a timer or producing any event, so
        // events seen afterwards come only from Run.
        SelectInitialPattern(state, host, 1);
    }
    RunEnd Run() { return RunScript(state, host); }
    int32_t Size() const { return m_size; }

    test::RecordingScriptHost host;
    ScriptState state;

private:
    int32_t m_size = 0;
};

TEST_F(InterpreterTest, SkipsBytesThatAreNoOpcodeOneAtATime) {
    // Bytes 0 and 200 are no opcodes and are stepped over one at a time; 8 is Wait, and its
    // little-endian word 50, 0 gives a 50 ms timer.
    Load({"Name \"skip\"\n .byte 0, 200, 8, 50, 0\n"});
    EXPECT_EQ(Run(), RunEnd::Wait);
    EXPECT_THAT(host.events, ElementsAre("SetTimer 1 50"));
    EXPECT_TRUE(state.m_bTimerArmed);
    EXPECT_EQ(state.m_pc, Size());  // resumes after the wait's operand
}

TEST_F(InterpreterTest, IfComparesUnsignedAndUnknownCodesNeverJump) {
    struct Case {
        uint16_t a;
        const char* code;
        uint16_t b;
        bool jumps;
    };
    // The comparison is unsigned: 0xFFFF > 10 jumps, and 0x8000 < 1 does not because 0x8000 is
    // 32768. The code "35" is no known comparison, so it never jumps whatever the operands.
    const Case cases[] = {
        {5, "!", 5, false},      {5, "!", 6, true},   {5, "<", 6, true},   {6, "<", 5, false},
        {5, "<", 5, false},      {5, "=", 5, true},   {5, "=", 6, false},  {7, ">", 5, true},
        {5, ">", 5, false},      {5, "35", 5, false}, {5, "35", 6, false}, {0xFFFF, ">", 10, true},
        {0x8000, "<", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + c.code + " " + std::to_string(c.b));
        // Reloading in each case resets the program counter to the first pattern's start before
        // the variables are set.
        Load({"Name \"if\"\n If v1, " + std::string(c.code) + ", v2, yes\n Wait 1\n yes: Wait 2\n"});
        host.events.clear();
        state.m_vars[1] = c.a;
        state.m_vars[2] = c.b;
        EXPECT_EQ(Run(), RunEnd::Wait);
        EXPECT_THAT(host.events, ElementsAre(c.jumps ? "SetTimer 1 2" : "SetTimer 1 1"));
    }
}

TEST_F(InterpreterTest, NegativeCursorCoordinatesAreLargeUnsignedNumbers) {
    Load(
        {"Name \"cur\"\n Let v1, cursor.x\n Let v2, cursor.y\n If cursor.x, >, 10, right\n Wait 1\n"
         "right: Wait 2\n"});
    // -5 is read as 65536 - 5 = 65531, and 70000 keeps its low 16 bits, 4464. The If then sees
    // 65531 > 10 and jumps to "right".
    host.cursor = Point{-5, 70000};
    EXPECT_EQ(Run(), RunEnd::Wait);
    EXPECT_EQ(state.m_vars[1], 65531);
    EXPECT_EQ(state.m_vars[2], 70000 - 65536);  // cut to 16 bits
    EXPECT_THAT(host.events, ElementsAre("SetTimer 1 2"));
}

TEST_F(InterpreterTest, DestinationsAndOperandWordsNameVariablesByTheirMasks) {
    Load(
        {"Name \"vars\"\n"
         " Let raw(5), 11\n"       // destination 5: variable 5
         " Add raw(0x8005), 1\n"   // destination 0x8005: variable 5 too
         " Let raw(0xC005), 99\n"  // destination 0x4005: no variable, dropped
         " Let v1, v5\n"
         " Let v2, raw(0xC005)\n"  // bit 14 of a reference is ignored
         " Let v3, 5\n"            // a literal
         " Let v4, raw(0xFFFB)\n"  // -5 is a reference to variable 0x3FFB
         " Let v6, raw(0x8064)\n"  // variable 100
         " Let raw(0x8064), 7\n"
         " Wait 1\n"});
    // Both start nonzero, so the expected zeros show that the references 0xFFFB and 0x8064 read 0
    // rather than leaving the old values in place.
    state.m_vars[4] = 0xAAAA;
    state.m_vars[6] = 0xAAAA;
    EXPECT_EQ(Run(), RunEnd::Wait);
    std::array<uint16_t, kVariableCount> expected{};
    // Variable 5 becomes 11 and then 12 through its masked form 0x8005; v1 and v2 copy it. The
    // write to 0x8064 changes nothing in the array.
    expected[1] = expected[2] = expected[5] = 12;
    expected[3] = 5;
    EXPECT_EQ(state.m_vars, expected);
}

TEST_F(InterpreterTest, ArithmeticWrapsAtSixteenBitsAndModByZeroKeepsTheVariable) {
    Load(
        {"Name \"calc\"\n"
         " Let v1, 32767\n Add v1, 32767\n Add v1, 2\n"  // 65536 wraps to 0
         " Let v2, 0\n Sub v2, 1\n"                      // 65535
         " Let v3, v2\n Mod v3, 1000\n"                  // unsigned: 535
         " Let v4, 0x0F0F\n And v4, 0x00FF\n Or v4, 0x3000\n"
         " Let v5, 77\n Mod v5, 0\n"
         " Let v6, v2\n Mod v6, v7\n"  // v7 is 0
         " Wait 1\n"});
    // Traced: 32767 + 32767 = 65534, + 2 = 65536, wraps to 0. 0 - 1 = 65535, and 65535 % 1000 =
    // 535 unsigned. 0x0F0F & 0x00FF = 0x000F, then | 0x3000 = 0x300F. Modulo by a literal 0 or by
    // v7, which is 0, leaves the variable unchanged.
    EXPECT_EQ(Run(), RunEnd::Wait);
    EXPECT_EQ(state.m_vars[1], 0);
    EXPECT_EQ(state.m_vars[2], 65535);
    EXPECT_EQ(state.m_vars[3], 535);
    EXPECT_EQ(state.m_vars[4], 0x300F);
    EXPECT_EQ(state.m_vars[5], 77);
    EXPECT_EQ(state.m_vars[6], 65535);
}

// An empty string takes one stored byte from version 301 on and none before. The stored byte
// here is 8, the Wait opcode: a reader that skipped it would wait 0x0508 ms instead of 5.
TEST_F(InterpreterTest, EmptyStringsConsumeOneByteOnlyWhenScrambled) {
    struct Case {
        uint16_t version;
        const char* text;
    };
    // The first two cases write the empty string by hand. At 302 the trailing 8 is the stored byte
    // and must be consumed, or it would be read as a Wait whose operand swallows the real Wait's
    // opcode.
    const Case cases[] = {
        {300, "Name \"e\"\n .byte 3, 0, 0\n Wait 5\n"},
        {302, "Name \"e\"\n .byte 3, 0, 0, 8\n Wait 5\n"},
        {300, "Name \"e\"\n Text 1, 2, \"\"\n Wait 5\n"},
        {302, "Name \"e\"\n Text 1, 2, \"\"\n Wait 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + ": " + c.text);
        host.events.clear();
        Load({c.text}, c.version);
        EXPECT_EQ(Run(), RunEnd::Wait);
        // The last event is checked because the Text cases also record a Text event before the
        // wait.
        EXPECT_EQ(host.events.back(), "SetTimer 1 5");
        EXPECT_EQ(state.m_pc, Size());
    }
}

TEST_F(InterpreterTest, StringsDecodeInBothFormsAndEndAtTheirFirstZeroByte) {
    for (uint16_t version : {uint16_t{300}, uint16_t{302}}) {
        SCOPED_TRACE(version);
        host.events.clear();
        // "ab\x00cd" is recorded as "ab", Remark records nothing, and both versions give the same
        // events.
        Load({"Name \"s\"\n PlayFile \"sa0016_.wav\"\n Text 10, 20, \"ab\\x00cd\"\n Launch \"x y\"\n"
              " Remark \"nothing\"\n WriteProfile \"Count\", 3\n Wait 1\n"},
             version);
        EXPECT_EQ(Run(), RunEnd::Wait);
        EXPECT_THAT(host.events, ElementsAre("PlayFile sa0016_.wav", "Text 10 20 ab", "Launch x y",
                                             "WriteProfile Count 3", "SetTimer 1 1"));
    }
}

// A string longer than the 255-byte buffer is consumed whole and cut.
TEST_F(InterpreterTest, OverlongStringsAreCutToTheBuffer) {
    for (uint16_t version : {uint16_t{300}, uint16_t{302}}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> code = Asm("Name \"long\"\n", version);
        const std::vector<uint8_t> plain(300, 'a');
        // The length word 300 is written little-endian as its low byte 44 and its high byte 1.
        code.insert(code.end(), {10, 300 & 0xFF, 300 >> 8});  // PlayFile, length 300
        std::vector<uint8_t> stored(plain.size());
        // From version 301 on the stored text is encoded with EncodeScriptChain, seeded with the
        // length's low byte; earlier versions store it as it is.
        if (version >= 301)
            EncodeScriptChain(plain, 300 & 0xFF, stored);
        else
            stored = plain;
        code.insert(code.end(), stored.begin(), stored.end());
        const std::vector<uint8_t> tail = {8, 9, 0};  // Wait 9
        code.insert(code.end(), tail.begin(), tail.end());
        host.events.clear();
        LoadBytes({code}, version);
        EXPECT_EQ(Run(), RunEnd::Wait);
        // Only 255 bytes reach the host, yet the Wait 9 that follows all 300 bytes still runs, so
        // the whole string was consumed.
        EXPECT_THAT(host.events, ElementsAre("PlayFile " + std::string(255, 'a'), "SetTimer 1 9"));
    }
}

// The generator's sequence from seed 1 is fixed (41, 18467, 6334, ...): mascot data relies on it.
TEST_F(InterpreterTest, WaitRandomAddsAPartOfTheDrawnNumberAndWrapsAt65536) {
    // v1 = 32767 + 32233 = 65000, used as the base of the second wait. Each Run stops at one
    // WaitRandom, and the next Run resumes after it.
    Load(
        {"Name \"wr\"\n Let v1, 32767\n Add v1, 32233\n"
         " WaitRandom 4000, 5000\n WaitRandom v1, 30000\n WaitRandom 0, 7000\n"});
    host.random.Seed(1);
    const char* expected[] = {
        "SetTimer 1 4041",   // 4000 + 41 % 5000
        "SetTimer 1 17931",  // (65000 + 18467 % 30000) % 65536
        "SetTimer 1 6334",   // 0 + 6334 % 7000
    };
    for (const char* timer : expected) {
        host.events.clear();
        EXPECT_EQ(Run(), RunEnd::Wait);
        EXPECT_THAT(host.events, ElementsAre(timer));
    }
}

TEST_F(InterpreterTest, WaitRandomByZeroWaitsTheFirstOperandAndDrawsNothing) {
    Load({"Name \"w0\"\n WaitRandom 300, 0\n"});
    EXPECT_EQ(Run(), RunEnd::Wait);
    EXPECT_THAT(host.events, ElementsAre("SetTimer 1 300"));
    // Comparing the next number with a fresh generator on the same seed shows the zero range drew
    // no number.
    EXPECT_EQ(host.random.Next(), Random(kSeed).Next()) << "nothing was drawn";
}

TEST_F(InterpreterTest, TimeFieldsReadTheCopyOfTheLastClockReading) {
    // Both readings are queued. The expected values show that time.ms takes a new reading, while
    // the other time fields read the copy from the last one.
    host.times = {LocalTime{2026, 3, 2, 17, 8, 5, 6, 250}, LocalTime{2031, 12, 3, 31, 23, 59, 58, 999}};
    Load(
        {"Name \"time\"\n"
         " Let v1, time.year\n"  // before any reading: the untouched copy
         " Let v2, time.ms\n Let v3, time.year\n Let v4, time.month\n Let v5, time.day\n"
         " Let v6, time.hour\n Let v7, time.minute\n Let v8, time.second\n"
         " Let v9, time.ms\n Let v10, time.year\n"
         " Let v11, position\n Let v12, random100\n Let v13, random100\n Wait 1\n"});
    host.random.Seed(1);
    EXPECT_EQ(Run(), RunEnd::Wait);
    const std::vector<uint16_t> got(state.m_vars.begin() + 1, state.m_vars.begin() + 12);
    // v1 is 0 because time.year was read before any time.ms. v2 through v8 come from the first
    // reading, whose third field is read by none of these, and v9 and v10 from the second.
    EXPECT_THAT(got, ElementsAre(0, 250, 2026, 3, 17, 8, 5, 6, 999, 2031, 90));
    EXPECT_EQ(state.m_vars[12], 41);  // 41 % 100, the first number from seed 1
    EXPECT_EQ(state.m_vars[13], 67);  // 18467 % 100
}

TEST_F(InterpreterTest, EffectsReceiveTheirDecodedOperands) {
    Load(
        {"Name \"fx\"\n MakeShape 'b', 3\n Let v9, v0\n MakeShape 'a', 4\n SetShape v9\n Draw 2\n"
         " PlaySound 4\n SetHeight 96\n Palette 'b', 1\n ReadSetting \"Mood\", v3, 42\n"
         " Font 12, \"Gothic\"\n Text 0, 0, \"hi\"\n SetPosition 150\n Wait 1\n"});
    // The first MakeShape stores slot 7 in v0, which v9 keeps. The second stores 8, as the check
    // on v0 shows.
    host.nextSlot = 7;
    EXPECT_EQ(Run(), RunEnd::SetPosition);
    EXPECT_THAT(host.events, ElementsAre("MakeShape 98 3", "MakeShape 97 4", "SetShape 7", "Draw 2",
                                         "PlaySound 4", "SetHeight 96", "Palette 98 1", "ReadSetting Mood 42",
                                         "Font 12 Gothic", "Text 0 0 hi", "SetPosition 150"));
    EXPECT_EQ(state.m_vars[0], 8);
    EXPECT_EQ(state.m_vars[9], 7);
    // The host answers ReadSetting with the given 42, which lands in v3.
    EXPECT_EQ(state.m_vars[3], 42);
    EXPECT_FALSE(state.m_bTimerArmed);  // SetPosition halts the pattern
    // Wait 1 is three bytes, an opcode and a word, so the counter stands just past SetPosition.
    EXPECT_EQ(state.m_pc, Size() - 3);  // at the Wait after it
    ASSERT_NE(state.m_pFont, nullptr);
    EXPECT_EQ(static_cast<test::RecordingFont&>(*state.m_pFont).height, 12);
}

TEST_F(InterpreterTest, ClickHandlerAndAutoAnimationJumps) {
    Load(
        {"Name \"click\"\n OnClick handler\n IfAutoOff still\n Wait 1\n still: Wait 2\n"
         "handler: ClearClick\n Wait 3\n"});
    // With automatic animation off, IfAutoOff jumps to "still", so the wait is 2 rather than 1.
    host.autoAnimation = false;
    EXPECT_EQ(Run(), RunEnd::Wait);
    EXPECT_THAT(host.events, ElementsAre("SetTimer 1 2"));
    ASSERT_NE(state.m_clickTarget, kNoClickHandler);
    // A press runs the handler from its offset.
    state.m_pc = state.m_clickTarget;
    EXPECT_EQ(Run(), RunEnd::Wait);
    // ClearClick removes the handler, so a further press would find no target.
    EXPECT_EQ(state.m_clickTarget, kNoClickHandler);
    EXPECT_EQ(host.events.back(), "SetTimer 1 3");
}

TEST_F(InterpreterTest, ChangePatternSelectsByCommandNumberOrAtRandom) {
    // v1 = 32767 + 14 = 32781, a number above 32780 that selects pattern 1 again. The pattern's
    // Font and OnClick run before the change, showing what the change resets and what it keeps.
    Load({"Name \"one\"\n Let v1, 32767\n Add v1, 14\n Font 9, \"F\"\n OnClick 5\n ChangePattern v1\n",
          "Name \"two\"\n ChangePattern 0\n", "Name \"three\"\n Wait 1\n"});
    EXPECT_EQ(Run(), RunEnd::ChangePattern);  // v1 = 32781: pattern 1 again
    EXPECT_EQ(state.m_patternChoice, 1);
    EXPECT_EQ(state.m_patternIndex, 0);
    EXPECT_EQ(state.m_pc, 0);
    EXPECT_EQ(state.m_pFont, nullptr);
    EXPECT_EQ(state.m_clickTarget, 5);  // kept across pattern changes
    EXPECT_EQ(state.m_vars[1], 32781);
    // A pattern change frees the region slots and replaces the running timer with a 10 ms one.
    EXPECT_THAT(host.events, ElementsAre("Font 9 F", "FreeRegionSlots", "KillTimer 1", "SetTimer 1 10"));

    // Pattern 2 holds ChangePattern 0, whose choice 0 picks a pattern at random among the three.
    SelectPattern(state, host, 2);
    host.random.Seed(1);
    const int expectedIndex = 2;  // 41 % 3, the first number from seed 1
    EXPECT_EQ(Run(), RunEnd::ChangePattern);
    EXPECT_EQ(state.m_patternChoice, 0);
    EXPECT_EQ(state.m_patternIndex, expectedIndex);
    EXPECT_TRUE(state.m_bTimerArmed);
    // Each choice is reported once it is made, the initial one included.
    EXPECT_THAT(host.selected, ElementsAre(Pair(0, 1), Pair(0, 1), Pair(1, 2), Pair(expectedIndex, 0)));
}

TEST_F(InterpreterTest, SelectPatternClampsTheChoiceAndTheInitialChoiceArmsNothing) {
    struct Case {
        int32_t n;
        int32_t choice;
    };
    // Two patterns are loaded. 32782 selects 2 and 32796 is held at 2, as is 7, while -4 becomes
    // choice 0.
    const Case cases[] = {{1, 1}, {2, 2}, {32780 + 2, 2}, {32796, 2}, {7, 2}, {-4, 0}};
    Load({"Name \"a\"\n Wait 1\n", "Name \"b\"\n Wait 2\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A nonzero counter shows that every selection restarts the pattern at offset 0.
        state.m_pc = 9;
        SelectPattern(state, host, c.n);
        EXPECT_EQ(state.m_patternChoice, c.choice);
        EXPECT_EQ(state.m_pc, 0);
        // Choice 0 means a random pick, so its index is left unchecked.
        if (c.choice != 0) {
            EXPECT_EQ(state.m_patternIndex, c.choice - 1);
        }
    }
    host.events.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        SelectInitialPattern(state, host, c.n);
        EXPECT_EQ(state.m_patternChoice, c.n == 32782 ? 2 : c.choice);
    }
    // Unlike SelectPattern, the initial selection records no event at all.
    EXPECT_THAT(host.events, IsEmpty());
}

TEST_F(InterpreterTest, NoPatternsMeansNothingRuns) {
    LoadBytes({});
    EXPECT_EQ(state.m_patternIndex, kNoPattern);
    EXPECT_EQ(Run(), RunEnd::NoPattern);
    SelectPattern(state, host, 0);
    EXPECT_EQ(state.m_patternChoice, 0);
    EXPECT_EQ(Run(), RunEnd::NoPattern);
    // One pair comes from LoadBytes' initial selection, the other from SelectPattern(0); with no
    // patterns both end at choice 0.
    EXPECT_THAT(host.selected, ElementsAre(Pair(kNoPattern, 0), Pair(kNoPattern, 0)));
}

TEST_F(InterpreterTest, TheBudgetHaltsAnEndlessLoopAndAPatternChoiceRestartsIt) {
    Load({"Name \"spin\"\n OnClick done\n loop: Add v1, 1\n Goto loop\n done: Wait 4\n"});
    EXPECT_EQ(Run(), RunEnd::Budget);
    EXPECT_FALSE(state.m_bTimerArmed);
    EXPECT_THAT(host.events, IsEmpty());
    // Each loop pass runs two instructions, Add and Goto, so the budget ends the run with v1 near
    // half of it.
    EXPECT_NEAR(state.m_vars[1], kRunBudget / 2, 2);
    // A click still runs the handler.
    state.m_pc = state.m_clickTarget;
    // The run that hit its budget left no timer, but the handler's Wait 4 runs normally.
    EXPECT_EQ(Run(), RunEnd::Wait);
    // A pattern choice starts it again from its beginning.
    SelectPattern(state, host, 1);
    EXPECT_EQ(Run(), RunEnd::Budget);
}

// The program counter stays at the start of the instruction that faulted, so that the halt can
// be traced to it.
TEST_F(InterpreterTest, LeavingThePatternHaltsBeforeTheInstructionActs) {
    struct Case {
        const char* before;  // what runs before the instruction that ends the run
        const char* last;
        RunEnd end;
        const char* lastEvent;
    };
    // Untaken jumps are not checked against the pattern, so If and IfAutoOff with far targets
    // still reach the Wait. Under the default version an empty string needs its stored byte, so
    // the last case runs past the end.
    const Case cases[] = {
        {"Name \"g\"\n", " Goto 5000\n", RunEnd::BadJump, nullptr},
        {"Name \"g\"\n Draw 2\n", " Goto 4294967295\n", RunEnd::BadJump, "Draw 2"},
        {"Name \"i\"\n", " If 1, =, 1, 99999\n", RunEnd::BadJump, nullptr},
        {"Name \"i\"\n If 1, =, 2, 99999\n", " Wait 6\n", RunEnd::Wait, "SetTimer 1 6"},  // not taken
        {"Name \"a\"\n IfAutoOff 70000\n", " Wait 6\n", RunEnd::Wait, "SetTimer 1 6"},
        {"Name \"e\"\n Draw 1\n", "", RunEnd::OutOfPattern, "Draw 1"},                // runs off the end
        {"Name \"t\"\n Draw 1\n", " .byte 8, 50\n", RunEnd::OutOfPattern, "Draw 1"},  // cut operand
        {"Name \"s\"\n", " .byte 10, 50, 0, 1, 2\n", RunEnd::OutOfPattern, nullptr},  // string past the end
        {"Name \"s\"\n", " .byte 10, 0, 0\n", RunEnd::OutOfPattern, nullptr},         // empty, no stored byte
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.before) + c.last;
        SCOPED_TRACE(text);
        host.events.clear();
        Load({text});
        // Byte size of the text before the last instruction, which is the offset where that
        // instruction starts.
        const auto lastStart = static_cast<int32_t>(test::Asm(c.before).size());
        const auto end = static_cast<int32_t>(test::Asm(text).size());
        EXPECT_EQ(Run(), c.end);
        EXPECT_FALSE(c.end != RunEnd::Wait && state.m_bTimerArmed);
        if (c.lastEvent) {
            EXPECT_EQ(host.events.back(), c.lastEvent);
        } else {
            EXPECT_THAT(host.events, IsEmpty());
        }
        // A fault leaves the counter at the instruction that faulted; a wait leaves it past the
        // last byte.
        EXPECT_EQ(state.m_pc, IsFault(c.end) ? lastStart : end);
        // The flag outlives reloading, so it is cleared here to keep this case's wait from
        // affecting the next case's timer check.
        state.m_bTimerArmed = false;
    }
}

// The reader keeps the first read that failed: where it started in the pattern and how many
// bytes it needed; later reads give 0 and do not replace it.
TEST_F(InterpreterTest, AFailedReadKeepsItsOffsetAndSize) {
    struct Case {
        std::vector<uint8_t> code;
        int32_t pc;
        int reads;  // 1: byte, 2: word, 4: dword, 0: string
        ReadError fault;
    };
    // Word at 2 of 3 bytes: one byte there, two needed. Dword at 2 of 5: three there, four needed.
    // A string of length 5 whose text starts at 2 has two bytes there, so the fault records offset
    // 2 and size 5.
    const Case cases[] = {
        {{0x01}, 1, 1, {ReadFault::PastEnd, 1, 1}},
        {{0x01, 0x02, 0x03}, 2, 2, {ReadFault::PastEnd, 2, 2}},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 2, 4, {ReadFault::PastEnd, 2, 4}},
        {{0x05, 0x00, 0x41, 0x42}, 0, 0, {ReadFault::PastEnd, 2, 5}},  // a string of 5, 2 bytes there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        ScriptState reading;
        reading.m_pCode = c.code;
        reading.m_pc = c.pc;
        ScriptReader reader(reading, host);
        const uint32_t value = c.reads == 1   ? reader.FetchByte()
                               : c.reads == 2 ? reader.FetchWord()
                               : c.reads == 4 ? reader.FetchDword()
                                              : reader.ReadString();
        EXPECT_EQ(value, 0u);
        ASSERT_TRUE(reader.Failed());
        EXPECT_EQ(*reader.Fault(), c.fault);
        // After a failure every read gives 0, and the first fault is kept.
        EXPECT_EQ(reader.FetchByte(), 0);
        EXPECT_EQ(*reader.Fault(), c.fault);
    }
}

TEST_F(InterpreterTest, AProgramCounterOutsideThePatternHalts) {
    // The handler offset 9999 lies beyond this short pattern, so a press that jumps there cannot
    // run.
    Load({"Name \"pc\"\n OnClick 9999\n Wait 1\n"});
    EXPECT_EQ(Run(), RunEnd::Wait);
    state.m_pc = state.m_clickTarget;
    EXPECT_EQ(Run(), RunEnd::OutOfPattern);
    state.m_pc = -1;
    EXPECT_EQ(Run(), RunEnd::OutOfPattern);
    // Neither halted run recorded an event; only the first run's wait did.
    EXPECT_THAT(host.events, ElementsAre("SetTimer 1 1"));
}

}  // namespace
}  // namespace mascot
