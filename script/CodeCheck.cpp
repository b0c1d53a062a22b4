/*
 * Checks an assembled pattern's bytes without running them. DecodeAll decodes the code once into
 * m_all, and every check works on that list. First the pattern's start is checked for its Name.
 * Then each instruction is checked: its operands against the variable, sound, slot, image and
 * pattern ranges, and its jump targets. Last, a walk over the control flow looks for runs that
 * fall off the end or loop without yielding. Findings are stably sorted by offset, so findings at
 * one offset keep the order in which they were found.
 */
#include "script/CodeCheck.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "script/InstructionDecoder.h"

namespace mascot {
namespace {

// Sounds 0 to 4 and region slots 0 to 15 exist; a literal at or above these counts is reported.
constexpr uint16_t kSoundCount = 5;
constexpr uint16_t kRegionSlotCount = 16;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;  // OnClick -1 clears the handler

// A word is invalid when it is the unused marker. It is also invalid when it lies in the variable
// range, from kVariableFlag up to kFirstSpecialOperand, and its masked number is kVariableCount or
// more. Literals and special operand words pass.
bool IsInvalidOperand(uint32_t word) {
    if (word == kOperandUnused)
        return true;
    return word >= kVariableFlag && word < kFirstSpecialOperand &&
           (word & kOperandVariableMask) >= kVariableCount;
}

// Built for one run over one code span. The code span and the options are held by reference, so
// both must outlive the checker.
class PatternChecker {
public:
    PatternChecker(std::span<const uint8_t> code, const CodeCheckOptions& options)
        : m_code(code), m_options(options), m_all(DecodeAll(code, options.version)) {}

    std::vector<CodeFinding> Run();

private:
    // Marks a target that lands on no decoded entry.
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void CheckName();
    void CheckInstruction(const DecodedInstruction& instruction);
    void CheckLiteral(const DecodedInstruction& instruction, int operand);
    void CheckTarget(const DecodedInstruction& instruction, uint32_t target);
    size_t Lookup(uint32_t target) const;
    // At most two: the next instruction and a jump's target.
    struct Successors {
        std::array<size_t, 2> nodes{};
        uint8_t count = 0;
        // Next calls Add at most twice per node, which the two slots hold.
        void Add(size_t node) { nodes[count++] = node; }
    };
    Successors Next(size_t node) const;
    std::vector<size_t> EntryPoints() const;
    void CheckFlow();
    void Report(uint32_t offset, CodeProblem problem, std::string message) {
        m_findings.push_back(CodeFinding{offset, problem, std::move(message)});
    }

    std::span<const uint8_t> m_code;
    const CodeCheckOptions& m_options;
    std::vector<DecodedInstruction> m_all;
    std::vector<CodeFinding> m_findings;
};

std::vector<CodeFinding> PatternChecker::Run() {
    CheckName();
    for (const DecodedInstruction& instruction : m_all)
        CheckInstruction(instruction);
    CheckFlow();
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const CodeFinding& a, const CodeFinding& b) { return a.offset < b.offset; });
    return std::move(m_findings);
}

// The pattern menu reads the name at fixed places: opcode 16 first, then a plain length.
void PatternChecker::CheckName() {
    // The first entry must decode as Name, and its length must be a plain number rather than one
    // read from a variable.
    if (m_all.empty() || m_all[0].opcode != static_cast<uint8_t>(Opcode::Name))
        Report(0, CodeProblem::MissingName, "the pattern does not begin with Name");
    else if (m_all[0].status == DecodeStatus::VariableLength)
        Report(0, CodeProblem::MissingName, "the name's length is not a plain number");
}

void PatternChecker::CheckInstruction(const DecodedInstruction& instruction) {
    // Truncated and variable-length entries are reported and not checked further. Other entries
    // that are no instruction, such as bytes that are no opcode, pass silently.
    if (instruction.status == DecodeStatus::Truncated) {
        Report(instruction.offset, CodeProblem::Truncated,
               std::string(instruction.Info().mnemonic) + " runs past the end of the pattern");
        return;
    }
    if (instruction.status == DecodeStatus::VariableLength) {
        Report(instruction.offset, CodeProblem::VariableLength,
               std::string(instruction.Info().mnemonic) +
                   ": string length from a variable; the rest of the pattern is not checked");
        return;
    }
    if (instruction.status != DecodeStatus::Instruction)
        return;
    const InstructionInfo& info = instruction.Info();
    // Each operand is checked by its kind: an Op word as a variable and then as a literal, a Dest
    // by its variable number, a Str by its length, a Target by where it lands.
    for (int i = 0; i < info.OperandCount(); ++i) {
        const uint32_t value = instruction.values[i];
        const std::string where = std::string(info.mnemonic) + " operand " + std::to_string(i + 1);
        switch (info.operands[i]) {
            case OperandKind::Op:
                if (IsInvalidOperand(value))
                    Report(instruction.offset, CodeProblem::InvalidVariable, where + ": invalid variable");
                else
                    CheckLiteral(instruction, i);
                break;
            case OperandKind::Dest:
                // A Dest word is always taken as a variable, so only its masked number is checked.
                if ((value & kDestVariableMask) >= kVariableCount)
                    Report(instruction.offset, CodeProblem::InvalidVariable, where + ": invalid variable");
                break;
            case OperandKind::Str:
                if (value > kMaxStringLength)
                    Report(instruction.offset, CodeProblem::LongString,
                           where + ": " + std::to_string(value) + " bytes; at most 255 fit");
                break;
            case OperandKind::Target:
                CheckTarget(instruction, value);
                break;
            default:
                break;
        }
    }
}

// Literal numbers that name sounds, images, slots and patterns that do not exist.
void PatternChecker::CheckLiteral(const DecodedInstruction& instruction, int operand) {
    const uint32_t value = instruction.values[operand];
    // Words above kMaxLiteral are variables, special operands or raw words rather than literal
    // numbers, so they are left alone.
    if (value > kMaxLiteral)
        return;
    const auto opcode = static_cast<Opcode>(instruction.opcode);
    const std::string name(instruction.Info().mnemonic);
    // Only the second operand is the divisor or range, so a 0 in the first operand passes.
    if (value == 0 && operand == 1 && (opcode == Opcode::WaitRandom || opcode == Opcode::Mod)) {
        // The run divides by neither: WaitRandom waits its first operand exactly, Mod leaves the
        // variable as it is. Almost certainly not what was meant.
        Report(instruction.offset, CodeProblem::ZeroDivisor,
               name + (opcode == Opcode::Mod ? ": divisor 0 leaves the variable as it is"
                                             : ": range 0 waits exactly the first operand"));
    } else if (opcode == Opcode::PlaySound && value >= kSoundCount) {
        Report(instruction.offset, CodeProblem::SoundIndex,
               name + ": sound " + std::to_string(value) + " does not exist (0 to 4)");
    } else if (opcode == Opcode::SetShape && value >= kRegionSlotCount) {
        Report(instruction.offset, CodeProblem::MissingSlot,
               name + ": slot " + std::to_string(value) + " does not exist (0 to 15)");
    } else if (opcode == Opcode::ChangePattern && m_options.patternCount && value > *m_options.patternCount) {
        // 0 chooses at random; menu command numbers from 32780 on cannot be literals.
        Report(instruction.offset, CodeProblem::MissingPattern,
               name + ": pattern " + std::to_string(value) + " does not exist (" +
                   std::to_string(*m_options.patternCount) + " patterns)");
    } else if (m_options.imageCount && value >= *m_options.imageCount &&
               (opcode == Opcode::Draw || ((opcode == Opcode::MakeShape || opcode == Opcode::Palette) &&
                                           operand == 1 && instruction.values[0] == 'b'))) {
        Report(instruction.offset, CodeProblem::MissingImage,
               name + ": image " + std::to_string(value) + " does not exist (" +
                   std::to_string(*m_options.imageCount) + " images)");
    }
}

void PatternChecker::CheckTarget(const DecodedInstruction& instruction, uint32_t target) {
    // OnClick with kNoTarget clears the handler rather than jumping, so it is not checked.
    if (instruction.opcode == static_cast<uint8_t>(Opcode::OnClick) && target == kNoTarget)
        return;
    const std::string name(instruction.Info().mnemonic);
    // A target past the code is reported as outside the pattern; a target inside it that lands
    // within an instruction is reported as unknown.
    if (target >= m_code.size())
        Report(instruction.offset, CodeProblem::TargetOutside,
               name + ": target " + std::to_string(target) + " lies outside the pattern");
    else if (Lookup(target) == kNone)
        Report(instruction.offset, CodeProblem::UnknownTarget,
               name + ": target " + std::to_string(target) + " is not the start of an instruction");
}

// The position of the entry a jump to `target` lands on, or kNone.
size_t PatternChecker::Lookup(uint32_t target) const {
    // EntryAt gives m_all.size() when no entry starts at `target`; that becomes kNone.
    const size_t found = EntryAt(m_all, target);
    return found == m_all.size() ? kNone : found;
}

// Where execution can go after a node; m_all.size() stands for the end of the pattern. Nodes
// that end the run have none: the next run starts from an entry point.
PatternChecker::Successors PatternChecker::Next(size_t node) const {
    const DecodedInstruction& instruction = m_all[node];
    Successors next;
    // Bytes that are no opcode fall through to the next entry. Truncated and variable-length
    // entries get no successors, so the walk stops there.
    if (instruction.status == DecodeStatus::NotAnOpcode)
        next.Add(node + 1);
    if (instruction.status != DecodeStatus::Instruction)
        return next;
    const InstructionInfo& info = instruction.Info();
    // Next and Branch fall through; node + 1 may equal m_all.size(), which stands for the end.
    if (info.flow == Flow::Next || info.flow == Flow::Branch)
        next.Add(node + 1);
    // An If whose comparison byte is not one of ! < = > keeps only its fall-through edge.
    const bool unknownCode =
        instruction.opcode == static_cast<uint8_t>(Opcode::If) &&
        std::string_view("!<=>").find(static_cast<char>(instruction.values[1])) == std::string_view::npos;
    if ((info.flow == Flow::Jump || info.flow == Flow::Branch) && !unknownCode) {
        // If's target is its fourth value, while other jumps hold it first. A target that lands on
        // no entry adds no edge.
        const int target = instruction.opcode == static_cast<uint8_t>(Opcode::If) ? 3 : 0;
        if (const size_t index = Lookup(instruction.values[target]); index != kNone)
            next.Add(index);
    }
    return next;
}

// Where runs start: the pattern's beginning, every click handler and the resumption after
// every wait.
std::vector<size_t> PatternChecker::EntryPoints() const {
    std::vector<size_t> entries;
    // An OnClick handler is an entry only when its target resolves. The entry after a wait is
    // added only if another entry follows. Duplicate entries are possible and are skipped by the
    // walk.
    if (!m_all.empty())
        entries.push_back(0);
    for (size_t i = 0; i < m_all.size(); ++i) {
        const DecodedInstruction& instruction = m_all[i];
        if (instruction.status != DecodeStatus::Instruction)
            continue;
        const auto opcode = static_cast<Opcode>(instruction.opcode);
        if (opcode == Opcode::OnClick && Lookup(instruction.values[0]) != kNone)
            entries.push_back(Lookup(instruction.values[0]));
        if ((opcode == Opcode::Wait || opcode == Opcode::WaitRandom) && i + 1 < m_all.size())
            entries.push_back(i + 1);
    }
    return entries;
}

// A depth-first walk from every entry point: an edge back to a node still on the walk closes a
// loop that no yielding instruction interrupts, since those have no successors.
void PatternChecker::CheckFlow() {
    // kOnPath marks nodes on the current stack, and kDone marks nodes whose successors have all
    // been walked. A done node is not walked again from a later entry.
    enum Colour : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<Colour> colour(m_all.size(), kUnseen);
    struct Frame {
        size_t node;
        Successors next;
        uint8_t visited = 0;
    };
    for (const size_t entry : EntryPoints()) {
        if (colour[entry] != kUnseen)
            continue;
        // An explicit stack replaces recursion; each frame's `visited` counts the edges already
        // taken from its node.
        std::vector<Frame> path{Frame{entry, Next(entry)}};
        colour[entry] = kOnPath;
        while (!path.empty()) {
            // `top` is not used after push_back, which may move the frames.
            Frame& top = path.back();
            if (top.visited == top.next.count) {
                colour[top.node] = kDone;
                path.pop_back();
                continue;
            }
            const size_t next = top.next.nodes[top.visited++];
            const uint32_t offset = m_all[top.node].offset;
            // Both flow findings are reported at the offset of the instruction whose edge leads
            // out or back.
            if (next == m_all.size()) {
                Report(offset, CodeProblem::RunsOffTheEnd, "execution continues past the end of the pattern");
            } else if (colour[next] == kOnPath) {
                Report(offset, CodeProblem::EndlessLoop,
                       "loop back to offset " + std::to_string(m_all[next].offset) +
                           " passes no Wait, WaitRandom, SetPosition or ChangePattern");
            } else if (colour[next] == kUnseen) {
                colour[next] = kOnPath;
                path.push_back(Frame{next, Next(next)});
            }
        }
    }
}

}  // namespace

const char* CodeProblemName(CodeProblem problem) {
    // Fixed names for each problem in output; "?" for any value outside the enum.
    switch (problem) {
        case CodeProblem::MissingName:
            return "missing-name";
        case CodeProblem::Truncated:
            return "truncated";
        case CodeProblem::VariableLength:
            return "variable-length";
        case CodeProblem::UnknownTarget:
            return "unknown-target";
        case CodeProblem::TargetOutside:
            return "target-outside";
        case CodeProblem::InvalidVariable:
            return "invalid-variable";
        case CodeProblem::SoundIndex:
            return "sound-index";
        case CodeProblem::MissingImage:
            return "missing-image";
        case CodeProblem::MissingSlot:
            return "missing-slot";
        case CodeProblem::MissingPattern:
            return "missing-pattern";
        case CodeProblem::LongString:
            return "long-string";
        case CodeProblem::RunsOffTheEnd:
            return "runs-off-the-end";
        case CodeProblem::EndlessLoop:
            return "endless-loop";
        case CodeProblem::ZeroDivisor:
            return "zero-divisor";
    }
    return "?";
}

std::vector<CodeFinding> CheckPattern(std::span<const uint8_t> code, const CodeCheckOptions& options) {
    // A new checker per call, so nothing carries over between patterns.
    return PatternChecker(code, options).Run();
}

}  // namespace mascot
