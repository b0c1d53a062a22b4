/*
 * Executes the current pattern's byte code against a host, one run per RunScript call. RunScript
 * checks that there is a pattern and that pc lies inside it. Run::Execute then fetches opcodes
 * through a ScriptReader, decodes operands in table order and lets Step perform each one. The run
 * ends at a wait, a position or pattern change, a fault or the end of the budget, and pc is
 * written back to ScriptState so the next call resumes there. SelectPattern and
 * SelectInitialPattern make a numbered or random pattern current and tell the host.
 */
#include "script/Interpreter.h"

#include <optional>

#include "script/Instructions.h"
#include "data/Random.h"
#include "script/ScriptReader.h"

namespace mascot {
namespace {

// An instruction's operands as the table decodes them: bytes, dwords and words widened, and for
// a string operand its length (the text itself stays in the reader).
struct Operands {
    uint32_t v[kMaxOperands] = {};
    // The accessors truncate the widened values; jump targets are read from v directly as full
    // dwords.
    uint16_t U16(int i) const { return static_cast<uint16_t>(v[i]); }
    uint8_t U8(int i) const { return static_cast<uint8_t>(v[i]); }
};

// Compares unsigned 16-bit values, so 0xFFFF is greater than 1.
bool Compare(uint16_t a, uint8_t code, uint16_t b) {
    switch (code) {
        case kCmpNotEqual:
            return a != b;
        case kCmpLess:
            return a < b;
        case kCmpEqual:
            return a == b;
        case kCmpGreater:
            return a > b;
        default:
            return false;  // an unknown code never jumps
    }
}

// One run of the current pattern.
class Run {
public:
    // The reader is built over the same state and host, so variable writes and pc movement go
    // through it.
    Run(ScriptState& state, ScriptHost& host) : m_state(state), m_host(host), m_reader(state, host) {}

    RunEnd Execute(uint32_t budget);

private:
    bool Decode(const InstructionInfo& info, Operands& ops);
    std::optional<RunEnd> Step(Opcode opcode, const Operands& ops);
    std::optional<RunEnd> JumpTo(uint32_t target);
    RunEnd Wait(uint32_t ms);
    void Calculate(Opcode opcode, uint16_t dest, uint16_t value);

    ScriptState& m_state;
    ScriptHost& m_host;
    ScriptReader m_reader;
};

RunEnd Run::Execute(uint32_t budget) {
    // The budget counts each fetched opcode byte, so skipped non-opcode bytes use it up just as
    // instructions do.
    for (uint32_t fetched = 0; fetched < budget; ++fetched) {
        const size_t start = m_reader.Pc();
        const uint8_t opcode = m_reader.FetchByte();
        if (!IsInstruction(opcode)) {
            // A failed fetch means pc has run past the pattern. The state keeps the offset where
            // the fetch was tried.
            if (m_reader.Failed()) {
                m_state.m_pc = static_cast<int32_t>(start);
                return RunEnd::OutOfPattern;
            }
            continue;  // bytes that are no opcode are skipped one at a time
        }
        Operands ops;
        if (!Decode(kInstructions[opcode], ops)) {
            // When an operand read fails, pc goes back to the opcode, so the state names the
            // instruction that could not be read.
            m_state.m_pc = static_cast<int32_t>(start);
            return RunEnd::OutOfPattern;
        }
        if (const std::optional<RunEnd> end = Step(static_cast<Opcode>(opcode), ops)) {
            // After a fault, pc stays on the failing instruction. ChangePattern keeps the pc that
            // SelectPattern set, and any other end resumes after the instruction, for example
            // after a Wait.
            if (IsFault(*end))
                m_state.m_pc = static_cast<int32_t>(start);
            else if (*end != RunEnd::ChangePattern)  // SelectPattern has set the new pattern's start
                m_state.m_pc = static_cast<int32_t>(m_reader.Pc());
            return *end;
        }
    }
    // When the budget runs out, pc is left at the next unfetched byte, so the following call
    // carries on from there.
    m_state.m_pc = static_cast<int32_t>(m_reader.Pc());
    return RunEnd::Budget;
}

// Reads the operands left to right, as the table lists them, so that operand -12 refreshes the
// clock for the operands after it and each -4 draws a new number.
bool Run::Decode(const InstructionInfo& info, Operands& ops) {
    for (int i = 0; i < kMaxOperands; ++i) {
        switch (info.operands[i]) {
            case OperandKind::None:
                // A None entry ends the operand list; the reader's failure flag decides whether
                // every read succeeded.
                return !m_reader.Failed();
            case OperandKind::Byte:
            case OperandKind::Cmp:
                ops.v[i] = m_reader.FetchByte();
                break;
            case OperandKind::Dword:
            case OperandKind::Target:
                ops.v[i] = m_reader.FetchDword();
                break;
            case OperandKind::Op:
                ops.v[i] = m_reader.ReadOperand();
                break;
            case OperandKind::Dest:
                ops.v[i] = m_reader.FetchWord() & kDestVariableMask;
                break;
            case OperandKind::Str:
                ops.v[i] = m_reader.ReadString();
                break;
        }
    }
    return !m_reader.Failed();
}

std::optional<RunEnd> Run::Step(Opcode opcode, const Operands& ops) {
    switch (opcode) {
        case Opcode::MakeShape:
            // MakeShape's result is written to variable 0.
            m_reader.SetVariable(0, m_host.MakeShape(ops.U8(0), ops.U16(1)));
            break;
        case Opcode::SetShape:
            m_host.SetShape(ops.U16(0));
            break;
        // These four opcodes do nothing at run time; their operands were still read, so pc has
        // moved past them.
        case Opcode::Remark:
        case Opcode::Name:
        case Opcode::AltTarget:
        case Opcode::ClearAltTarget:
            break;
        case Opcode::Let:
        case Opcode::Add:
        case Opcode::Sub:
        case Opcode::And:
        case Opcode::Or:
        case Opcode::Mod:
            Calculate(opcode, ops.U16(0), ops.U16(1));
            break;
        case Opcode::Draw:
            m_host.Draw(ops.U16(0));
            break;
        case Opcode::Wait:
            return Wait(ops.U16(0));
        // WaitRandom waits a plus Next() % b, so a = 100 and b = 50 waits 100 to 149 ms; the sum
        // is cut to 16 bits.
        case Opcode::WaitRandom:
            // b = 0 would divide by zero: wait a alone.
            return Wait(ops.U16(1) == 0
                            ? ops.U16(0)
                            : static_cast<uint16_t>(ops.U16(0) + m_host.Generator().Next() % ops.U16(1)));
        case Opcode::PlayFile:
            m_host.PlayFile(m_reader.String());
            break;
        case Opcode::PlaySound:
            m_host.PlaySound(ops.U16(0));
            break;
        case Opcode::If:
            // Operands 0 and 2 have already been resolved by ReadOperand; the jump is taken only
            // when the comparison holds.
            if (Compare(ops.U16(0), ops.U8(1), ops.U16(2)))
                return JumpTo(ops.v[3]);
            break;
        case Opcode::Goto:
            return JumpTo(ops.v[0]);
        case Opcode::SetPosition:
            m_host.SetPosition(ops.U16(0));
            // SetPosition ends the run once the host has been told.
            return RunEnd::SetPosition;
        case Opcode::ChangePattern:
            SelectPattern(m_state, m_host, ops.U16(0));
            return RunEnd::ChangePattern;
        case Opcode::SetHeight:
            m_host.SetHeight(ops.U16(0));
            break;
        case Opcode::IfAutoOff:
            if (!m_host.AutoAnimation())
                return JumpTo(ops.v[0]);
            break;
        case Opcode::ClearClick:
            m_state.m_clickTarget = kNoClickHandler;
            break;
        case Opcode::OnClick:
            // Kept as it is; a handler outside the pattern halts when a click runs it.
            m_state.m_clickTarget = static_cast<int32_t>(ops.v[0]);
            break;
        case Opcode::Launch:
            m_host.Launch(m_reader.String());
            break;
        case Opcode::Text:
            m_host.Text(ops.U16(0), ops.U16(1), m_reader.String());
            break;
        case Opcode::Font:
            // The old font is released before the new one is created, not after.
            m_state.m_pFont.reset();
            m_state.m_pFont = m_host.CreateScriptFont(ops.U16(0), m_reader.String());
            break;
        case Opcode::ReadSetting:
            // The value read is stored in the variable named by operand 1.
            m_reader.SetVariable(ops.U16(1), m_host.ReadSetting(m_reader.String(), ops.U16(2)));
            break;
        case Opcode::WriteProfile:
            m_host.WriteProfile(m_reader.String(), ops.U16(1));
            break;
        case Opcode::Palette:
            m_host.Palette(ops.U8(0), ops.U16(1));
            break;
    }
    return std::nullopt;
}

std::optional<RunEnd> Run::JumpTo(uint32_t target) {
    if (!m_reader.Contains(target))
        return RunEnd::BadJump;
    m_reader.Jump(target);
    return std::nullopt;
}

RunEnd Run::Wait(uint32_t ms) {
    // Arms the script timer and records in the state that it is armed.
    m_host.SetTimer(kTimerScript, ms);
    m_state.m_bTimerArmed = true;
    return RunEnd::Wait;
}

// Arithmetic on unsigned 16-bit variables, keeping the low 16 bits of each result.
void Run::Calculate(Opcode opcode, uint16_t dest, uint16_t value) {
    // The current value is read first; Let ignores it. Sub with current 3 and value 5 gives 65534,
    // and Add of 1 to 65535 gives 0.
    const uint16_t current = m_reader.Variable(dest);
    uint16_t result = value;
    switch (opcode) {
        case Opcode::Add:
            result = static_cast<uint16_t>(current + value);
            break;
        case Opcode::Sub:
            result = static_cast<uint16_t>(current - value);
            break;
        case Opcode::And:
            result = current & value;
            break;
        case Opcode::Or:
            result = current | value;
            break;
        case Opcode::Mod:
            result = value == 0 ? current : current % value;  // by 0: the variable stays
            break;
        default:  // Let
            break;
    }
    m_reader.SetVariable(dest, result);
}

// Clamps a pattern choice to 0 (random) .. count.
int32_t ClampChoice(int32_t n, uint16_t count) {
    // With count 5: -2 gives 0 (random), 3 stays 3, and 9 becomes 5.
    if (n < 0)
        return 0;
    return n > count ? count : n;
}

// Makes the chosen pattern current at its first byte: pattern n, or a random one for n = 0.
void MakeCurrent(ScriptState& state, const ScriptHost& host, int32_t choice) {
    const uint16_t count = host.PatternCount();
    // The state is cleared first, so a zero count or a failed lookup leaves no current pattern.
    state.m_pc = 0;
    state.m_patternIndex = kNoPattern;
    state.m_pCode = {};
    if (count == 0)
        return;
    // Choice n selects index n - 1, so with count 4 choice 2 gives index 1 and choice 0 gives
    // Next() % 4.
    const int32_t index = choice != 0 ? choice - 1 : host.Generator().Next() % count;
    if (const auto code = host.PatternCode(static_cast<uint16_t>(index))) {
        state.m_patternIndex = index;
        state.m_pCode = *code;
    }
}

}  // namespace

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::Wait:
            return "wait";
        case RunEnd::SetPosition:
            return "halted after SetPosition";
        case RunEnd::ChangePattern:
            return "pattern changed";
        case RunEnd::NoPattern:
            return "no pattern";
        case RunEnd::OutOfPattern:
            return "left the pattern's bytes";
        case RunEnd::BadJump:
            return "jump outside the pattern";
        case RunEnd::Budget:
            return "ran too long without waiting";
    }
    return "?";
}

RunEnd RunScript(ScriptState& state, ScriptHost& host, uint32_t budget) {
    // A missing pattern or a pc outside its bytes ends the call before anything runs.
    if (state.m_pCode.empty())
        return RunEnd::NoPattern;
    if (state.m_pc < 0 || static_cast<size_t>(state.m_pc) >= state.m_pCode.size())
        return RunEnd::OutOfPattern;
    return Run(state, host).Execute(budget);
}

void SelectPattern(ScriptState& state, ScriptHost& host, int32_t n) {
    // Numbers at or above kPatternCommandBase are reduced by it, so kPatternCommandBase + 3 and 3
    // choose the same pattern.
    if (n >= kPatternCommandBase)
        n -= kPatternCommandBase;
    state.m_patternChoice = ClampChoice(n, host.PatternCount());
    MakeCurrent(state, host, state.m_patternChoice);
    // The host hears of the choice when it is made, before the pattern's start is timed.
    host.PatternSelected(state.m_patternIndex, state.m_patternChoice);
    // After the choice, region slots are freed, the script font is dropped and the script timer is
    // restarted with the start delay. The new pattern therefore begins only when that timer fires.
    host.FreeRegionSlots();
    state.m_pFont.reset();
    host.KillTimer(kTimerScript);
    host.SetTimer(kTimerScript, kPatternStartDelay);
    state.m_bTimerArmed = true;
}

// Unlike SelectPattern, this takes no command base off the setting and leaves the timer, font and
// region slots untouched.
void SelectInitialPattern(ScriptState& state, ScriptHost& host, int32_t setting) {
    state.m_patternChoice = ClampChoice(setting, host.PatternCount());
    MakeCurrent(state, host, state.m_patternChoice);
    host.PatternSelected(state.m_patternIndex, state.m_patternChoice);
}

}  // namespace mascot
