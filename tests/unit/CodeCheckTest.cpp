/*
 * Tests CheckPattern, which examines a pattern's bytecode and reports findings with a problem
 * kind, a byte offset and a message. Most cases are written as script text, assembled with
 * Assemble or test::Asm, and each finding's offset is mapped back to a source line through
 * AsmOutput::LineOf. Cases without a Name line get an empty name added so they assemble, then
 * those bytes are cut off again and offsets shifted back. Raw byte cases cover code that cannot be
 * decoded. The options give the version and, when set, the image and pattern counts to check
 * against; when these are left unset, those checks are skipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/CodeCheck.h"
#include "support/ScriptAsm.h"

namespace mascot {
namespace {

using ::testing::IsEmpty;

// One expected finding: its problem and the source line of the instruction it names.
struct Expected {
    CodeProblem problem;
    int line;  // of the instruction the finding names
};

struct Case {
    const char* what;
    const char* text;
    std::vector<Expected> findings;
};

// Prints each finding as its offset, problem name and message, one per line, for failure output.
std::string Describe(const std::vector<CodeFinding>& findings) {
    std::string out;
    for (const CodeFinding& finding : findings)
        out += std::to_string(finding.offset) + " " + CodeProblemName(finding.problem) + ": " +
               finding.message + "\n";
    return out;
}

// Each finding names the offset of the line the case expects.
TEST(CodeCheckTest, FindingsNameTheOffsetOfTheirInstruction) {
    // Some limits, read from the rows with 7 images and 3 patterns: Draw 6 passes and Draw 7 is
    // reported, ChangePattern 3 passes and 4 is reported, SetShape 15 passes and 16 is reported,
    // PlaySound 4 passes and 5 is reported. A zero divisor is reported for a literal 0 only, not
    // for a variable. An If with an unknown comparison never jumps, so its jump back to itself
    // forms no loop.
    const Case cases[] = {
        {"a sound pattern",
         "Name \"ok\"\nloop: Draw 1\n Wait 50\n Draw 2\n WaitRandom 4000, 5000\n Goto loop\n",
         {}},
        {"loop with no wait",
         "Name \"n\"\nloop: Add v1, 1\n If v1, <, 10, loop\n Wait 5\n",
         {{CodeProblem::EndlessLoop, 3}}},
        {"endless goto", "Name \"n\"\n Wait 1\nhere: Goto here\n", {{CodeProblem::EndlessLoop, 3}}},
        {"loop in a click handler",
         "Name \"n\"\n OnClick spin\n SetPosition 5\nspin: Draw 1\n Goto spin\n",
         {{CodeProblem::EndlessLoop, 5}}},
        {"a loop that halts at SetPosition or changes pattern is fine",
         "Name \"n\"\nloop: If v1, =, 1, out\n SetPosition 50\n Goto loop\nout: ChangePattern 0\n",
         {}},
        {"If with an unknown code never jumps",
         "Name \"n\"\nloop: If 1, 35, 1, loop\n Wait 1\n Goto loop\n",
         {}},
        {"falls off the end", "Name \"n\"\n Wait 1\n Draw 3\n", {{CodeProblem::RunsOffTheEnd, 3}}},
        {"halting at the end is fine", "Name \"n\"\n SetPosition 1\n", {}},
        {"targets",
         "Name \"n\"\n Goto 5\n IfAutoOff 5000\n OnClick 4294967295\n Wait 1\n",
         {{CodeProblem::UnknownTarget, 2}, {CodeProblem::TargetOutside, 3}}},
        {"variables",
         "Name \"n\"\n Let raw(0x8064), raw(0xFFFB)\n Let raw(0xC001), v99\n Wait raw(0x8100)\n SetPosition "
         "0\n",
         {{CodeProblem::InvalidVariable, 2},
          {CodeProblem::InvalidVariable, 2},
          {CodeProblem::InvalidVariable, 3},
          {CodeProblem::InvalidVariable, 4}}},
        {"sounds and slots",
         "Name \"n\"\n PlaySound 4\n PlaySound 5\n PlaySound v1\n SetShape 15\n SetShape 16\n SetPosition "
         "0\n",
         {{CodeProblem::SoundIndex, 3}, {CodeProblem::MissingSlot, 6}}},
        {"images",
         "Name \"n\"\n Draw 6\n Draw 7\n MakeShape 'b', 7\n MakeShape 'a', 7\n Palette 'b', 9\n SetPosition "
         "0\n",
         {{CodeProblem::MissingImage, 3}, {CodeProblem::MissingImage, 4}, {CodeProblem::MissingImage, 6}}},
        {"pattern numbers",
         "Name \"n\"\n ChangePattern 3\n ChangePattern 0\n ChangePattern v1\n ChangePattern 4\n",
         {{CodeProblem::MissingPattern, 5}}},
        {"no name", "Draw 1\n Wait 1\n", {{CodeProblem::MissingName, 1}}},
        {"a range or divisor of 0",
         "Name \"n\"\n WaitRandom 100, 0\n Mod v1, 0\n WaitRandom 0, 100\n Mod v1, v2\n Let v1, 0\n "
         "SetPosition "
         "0\n",
         {{CodeProblem::ZeroDivisor, 2}, {CodeProblem::ZeroDivisor, 3}}},
        {"jumps into skipped bytes land on each of them",
         "Name \"n\"\n Goto 10\nskip: .byte 0, 200, 0, 40\n OnClick 11\n Wait 1\n Goto 12\n",
         {}},
        {"a loop through skipped bytes",
         "Name \"n\"\n Wait 1\nloop: .byte 0, 0, 0\n Goto 8\n",
         {{CodeProblem::EndlessLoop, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string_view text = c.text;
        const bool named = text.starts_with("Name");
        const AsmOutput out =
            Assemble(named ? text : "Name \"\"\n" + std::string(text), test::TestAsmOptions());
        ASSERT_TRUE(out.Ok()) << out.errors[0].ToString();
        std::vector<uint8_t> code = out.code;
        uint32_t shift = 0;
        if (!named) {  // drop the name again
            // lines[1].offset is where the first line after the added name begins, that is, the
            // length of the name instruction. Erasing that many bytes leaves code that starts at
            // the case's own first instruction.
            shift = out.lines[1].offset;
            code.erase(code.begin(), code.begin() + shift);
        }
        // CodeCheckOptions{302, 7, 3}: the version, then a count of 7 images and 3 patterns.
        const std::vector<CodeFinding> findings = CheckPattern(code, CodeCheckOptions{302, 7, 3});
        ASSERT_EQ(findings.size(), c.findings.size()) << Describe(findings);
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].problem, c.findings[i].problem) << Describe(findings);
            EXPECT_EQ(out.LineOf(findings[i].offset + shift), c.findings[i].line + (named ? 0 : 1))
                << Describe(findings);
        }
    }
}

// Raw bytes that CheckPattern cannot decode. Only the first finding is checked, for its problem
// and offset.
TEST(CodeCheckTest, UndecodableBytesAreNamed) {
    struct ByteCase {
        const char* what;
        std::vector<uint8_t> code;
        CodeProblem problem;
        uint32_t offset;
    };
    const ByteCase cases[] = {
        {"truncated", {16, 0, 0, 0, 8, 1}, CodeProblem::Truncated, 4},
        {"length from a variable", {16, 0, 0, 0, 3, 1, 0x80, 8, 1, 0}, CodeProblem::VariableLength, 4},
        {"name length from a variable", {16, 1, 0x80, 0, 8, 1, 0}, CodeProblem::MissingName, 0},
        {"long string", {16, 0, 0, 0, 14, 0, 0, 3, 0, 1, 0}, CodeProblem::LongString, 7},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> code = c.code;
        // Only the long-string row is padded, with 256 bytes of 'a' after its given bytes.
        if (c.problem == CodeProblem::LongString)
            code.resize(code.size() + 256, 'a');
        // Default options: as the tests below show, these set neither an image count nor a pattern
        // count.
        const std::vector<CodeFinding> findings = CheckPattern(code);
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings[0].problem, c.problem) << Describe(findings);
        EXPECT_EQ(findings[0].offset, c.offset) << Describe(findings);
    }
}

// Draw 999 passes when no image count is given, and gives exactly one finding once the count is 3.
TEST(CodeCheckTest, WithoutAnImageCountImagesAreNotChecked) {
    const std::vector<uint8_t> code = test::Asm("Name \"n\"\n Draw 999\n SetPosition 0\n");
    EXPECT_THAT(CheckPattern(code), IsEmpty());
    EXPECT_EQ(CheckPattern(code, CodeCheckOptions{302, 3, std::nullopt}).size(), 1u);
}

// ChangePattern 17 passes when no pattern count is given, and gives exactly one finding once the
// count is 16.
TEST(CodeCheckTest, WithoutAPatternCountPatternNumbersAreNotChecked) {
    const std::vector<uint8_t> code = test::Asm("Name \"n\"\n ChangePattern 17\n");
    EXPECT_THAT(CheckPattern(code), IsEmpty());
    EXPECT_EQ(CheckPattern(code, CodeCheckOptions{302, std::nullopt, 16}).size(), 1u);
}

}  // namespace
}  // namespace mascot
