/*
 * Turns a pattern's bytes into assembler text. Run decodes the whole pattern once with DecodeAll
 * and collects every jump target that lands on an entry as a label. It then prints each entry: an
 * instruction whose text reassembles to its bytes prints as text, and everything else prints as
 * .byte lines with a comment giving the reason. m_labels is read by the target printer and by
 * SkippedRun, so it is complete before printing starts. Strings go through the caller's decode and
 * encode hooks and fall back to raw quoting when they do not reproduce the stored bytes.
 */
#include "script/Disassembler.h"

#include <cstdio>
#include <set>
#include <vector>

#include "script/AsmLexer.h"
#include "script/InstructionDecoder.h"

namespace mascot {
namespace {

// Pads to at least four hex digits; a larger value prints more digits, and 16 chars hold "0x",
// eight digits and the terminator.
std::string Hex16(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

std::string LabelName(uint32_t offset) {
    return "L" + std::to_string(offset);
}

// Keeps a reference to the options, so they must outlive the object; Disassemble uses it within a
// single expression.
class PatternDisassembler {
public:
    PatternDisassembler(std::span<const uint8_t> code, const DisasmOptions& options)
        : m_code(code), m_options(options) {}

    std::string Run();

private:
    bool HasTextForm(const DecodedInstruction& instruction) const;
    std::string InstructionText(const DecodedInstruction& instruction) const;
    std::string OperandText(OperandKind kind, uint32_t value, const DecodedInstruction& instruction) const;
    std::string StringText(const DecodedInstruction& instruction) const;
    void Bytes(uint32_t from, uint32_t to, std::string_view comment);
    void SkippedRun(uint32_t from, uint32_t to);

    std::span<const uint8_t> m_code;
    const DisasmOptions& m_options;
    std::set<uint32_t> m_labels;
    std::string m_out;
};

std::string PatternDisassembler::Run() {
    const std::vector<DecodedInstruction> all = DecodeAll(m_code, m_options.version);
    for (const DecodedInstruction& instruction : all) {
        if (instruction.status != DecodeStatus::Instruction)
            continue;
        // Only targets that land on an instruction start or inside a skipped run become labels. A
        // target into the middle of an instruction or past the end stays a plain number in
        // OperandText.
        for (int i = 0; i < kMaxOperands; ++i) {
            if (instruction.Info().operands[i] == OperandKind::Target &&
                EntryAt(all, instruction.values[i]) != all.size())
                m_labels.insert(instruction.values[i]);
        }
    }
    m_out = "; " + std::to_string(m_code.size()) + " bytes, container version " +
            std::to_string(m_options.version) + "\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const DecodedInstruction& instruction = all[i];
        // A label is printed here only at an entry's start. Labels inside a skipped run are
        // printed by SkippedRun as it splits the run.
        if (m_labels.count(instruction.offset))
            m_out += LabelName(instruction.offset) + ":\n";
        switch (instruction.status) {
            case DecodeStatus::Instruction:
                // A first instruction other than Name is kept as bytes with that reason, even when
                // it would have a text form.
                if (i == 0 && instruction.opcode != static_cast<uint8_t>(Opcode::Name))
                    Bytes(instruction.offset, instruction.End(), "the pattern does not begin with Name");
                else if (HasTextForm(instruction))
                    m_out += "    " + InstructionText(instruction) + "\n";
                else
                    Bytes(instruction.offset, instruction.End(), instruction.Info().mnemonic);
                break;
            case DecodeStatus::NotAnOpcode:
                SkippedRun(instruction.offset, instruction.End());
                break;
            case DecodeStatus::Truncated:
                Bytes(instruction.offset, instruction.End(), "an instruction cut off by the end");
                break;
            case DecodeStatus::VariableLength:
                Bytes(instruction.offset, instruction.End(),
                      "a string whose length is known only at run time");
                break;
        }
    }
    return m_out;
}

// Whether assembling the instruction's text gives its bytes back.
bool PatternDisassembler::HasTextForm(const DecodedInstruction& instruction) const {
    // No stored string and a zero length covers instructions without a string operand and empty
    // strings before scrambling.
    if (instruction.stringStored == 0 && instruction.StringLength() == 0)
        return true;
    if (instruction.StringLength() > kMaxStringLength)
        return false;
    // An empty scrambled string stores one byte, which the assembler writes as 0.
    return instruction.StringLength() != 0 || m_code[instruction.stringOffset] == 0;
}

std::string PatternDisassembler::InstructionText(const DecodedInstruction& instruction) const {
    const InstructionInfo& info = instruction.Info();
    std::string text(info.mnemonic);
    for (int i = 0; i < info.OperandCount(); ++i)
        text += (i == 0 ? " " : ", ") + OperandText(info.operands[i], instruction.values[i], instruction);
    return text;
}

std::string PatternDisassembler::OperandText(OperandKind kind, uint32_t value,
                                             const DecodedInstruction& instruction) const {
    switch (kind) {
        case OperandKind::Byte:
            // Letters print quoted, as in 'A'; every other byte prints as decimal.
            if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z'))
                return std::string("'") + static_cast<char>(value) + "'";
            return std::to_string(value);
        case OperandKind::Cmp:
            // Only the four known comparison codes print as their character. Any other value
            // prints as decimal, so it still reassembles to the same byte.
            if (value == kCmpNotEqual || value == kCmpLess || value == kCmpEqual || value == kCmpGreater)
                return std::string(1, static_cast<char>(value));
            return std::to_string(value);
        case OperandKind::Dword:
            return std::to_string(value);
        case OperandKind::Target:
            return m_labels.count(value) ? LabelName(value) : std::to_string(value);
        case OperandKind::Op:
            // Literal words print as numbers and known special words by name. Anything else falls
            // through to the variable form below.
            if (value <= kMaxLiteral)
                return std::to_string(value);
            for (const SpecialOperand& special : kSpecialOperands) {
                if (special.word == value)
                    return std::string(special.name);
            }
            [[fallthrough]];
        case OperandKind::Dest:
            // Words from kVariableFlag to kVariableFlag + 99 print as v0 to v99. Any other word
            // prints as raw hex, so no value is lost.
            if (value >= kVariableFlag && value < kVariableFlag + 100)
                return "v" + std::to_string(value - kVariableFlag);
            return "raw(" + Hex16(value) + ")";
        case OperandKind::Str:
            return StringText(instruction);
        case OperandKind::None:
            break;
    }
    return "";
}

std::string PatternDisassembler::StringText(const DecodedInstruction& instruction) const {
    const std::vector<uint8_t> plain = DecodedString(m_code, instruction, m_options.version);
    const std::string bytes(plain.begin(), plain.end());
    // Without a decode hook, the string always prints as quoted raw bytes.
    if (!m_options.decode)
        return QuoteRawBytes(bytes);
    const std::optional<std::string> text = m_options.decode(bytes);
    // Without an encode hook, the decoded text itself is compared. Text is printed only when it
    // gives the stored bytes back, so a lossy decode falls back to raw quoting.
    const std::optional<std::string> back = text && m_options.encode ? m_options.encode(*text) : text;
    if (!text || back != bytes)
        return QuoteRawBytes(bytes);
    // Text as it reads; quotes, backslashes and control bytes escaped.
    std::string out = "\"";
    for (const char c : *text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            const std::string quoted = QuoteRawBytes(std::string(1, c));
            // The first and last characters of the quoted result are dropped, so only the escape
            // enters the string already opened here.
            out += quoted.substr(1, quoted.size() - 2);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void PatternDisassembler::Bytes(uint32_t from, uint32_t to, std::string_view comment) {
    constexpr uint32_t kPerLine = 16;
    // Sixteen values per line, with the comment on the first line only. From 0 to 20 gives one
    // line of 16 and one of 4; from == to prints nothing at all.
    for (uint32_t start = from; start < to; start += kPerLine) {
        std::string line = "    .byte ";
        for (uint32_t i = start; i < to && i < start + kPerLine; ++i)
            line += (i == start ? "" : ", ") + std::to_string(m_code[i]);
        if (start == from)
            line += "  ; " + std::string(comment);
        m_out += line + "\n";
    }
}

// A run of skipped bytes, split where a jump lands inside it.
void PatternDisassembler::SkippedRun(uint32_t from, uint32_t to) {
    uint32_t start = from;
    // upper_bound skips a label at `from`, which Run has already printed before the entry. For a
    // run 10..20 with a label at 14: bytes 10..13, then L14:, then bytes 14..19.
    for (auto label = m_labels.upper_bound(from); label != m_labels.end() && *label < to; ++label) {
        Bytes(start, *label, "skipped by the run");
        m_out += LabelName(*label) + ":\n";
        start = *label;
    }
    Bytes(start, to, "skipped by the run");
}

}  // namespace

std::string Disassemble(std::span<const uint8_t> code, const DisasmOptions& options) {
    return PatternDisassembler(code, options).Run();
}

}  // namespace mascot
