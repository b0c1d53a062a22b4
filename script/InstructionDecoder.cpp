/*
 * Decodes pattern byte code by the instruction table without running it. DecodeInstruction reads
 * one instruction's operands through a Cursor, which records a read past the end as truncation
 * rather than failing. DecodeAll chains DecodeInstruction from offset 0 and merges runs of
 * non-opcode bytes. EntryAt maps a jump target onto that list by binary search on offsets.
 * DecodedString unscrambles a string from the position and length found during decoding.
 */
#include "script/InstructionDecoder.h"

#include <algorithm>

#include "data/ByteReader.h"
#include "data/StringChains.h"

namespace mascot {
namespace {

// Reads little-endian immediates from a fixed range; a read past the end sets `truncated`.
class Cursor {
public:
    // DecodeInstruction places the cursor at offset + 1 with the offset inside the code, so the
    // seek lands at most at the end.
    Cursor(std::span<const uint8_t> code, uint32_t pc) : m_code(code) { (void)m_code.Seek(pc); }

    uint32_t Pc() const { return static_cast<uint32_t>(m_code.Position()); }
    bool Truncated() const { return m_truncated; }
    void Skip(uint32_t count) { Checked(m_code.Skip(count)); }
    // Counts 1 and 2 read that width; any other count reads four bytes.
    uint32_t Read(uint32_t count) {
        switch (count) {
            case 1:
                return Checked(m_code.U8());
            case 2:
                return Checked(m_code.U16());
            default:
                return Checked(m_code.U32());
        }
    }

private:
    template <typename T>
    uint32_t Checked(const ReadResult<T>& read) {
        // Truncation is sticky: after one failed read the flag stays set and failed reads yield 0.
        m_truncated = m_truncated || !read;
        return read ? static_cast<uint32_t>(*read) : 0;
    }

    ByteReader m_code;
    bool m_truncated = false;
};

// Size is measured from the instruction's offset to `end`. For Truncated and VariableLength, `end`
// is the code size, so the entry covers every byte left.
DecodedInstruction Finish(DecodedInstruction out, DecodeStatus status, uint32_t end) {
    out.status = status;
    out.size = end - out.offset;
    return out;
}

}  // namespace

// Returns the length word of the first string operand, or 0 when the instruction has none.
uint16_t DecodedInstruction::StringLength() const {
    for (int i = 0; i < kMaxOperands; ++i) {
        if (Info().operands[i] == OperandKind::Str)
            return static_cast<uint16_t>(values[i]);
    }
    return 0;
}

DecodedInstruction DecodeInstruction(std::span<const uint8_t> code, uint32_t offset, uint16_t version) {
    DecodedInstruction out;
    out.offset = offset;
    // No bounds check here; the offset must lie inside the code.
    out.opcode = code[offset];
    if (!IsInstruction(out.opcode))
        return Finish(out, DecodeStatus::NotAnOpcode, offset + 1);
    const auto end = static_cast<uint32_t>(code.size());
    Cursor cursor(code, offset + 1);
    const InstructionInfo& info = out.Info();
    for (int i = 0; i < info.OperandCount(); ++i) {
        switch (info.operands[i]) {
            case OperandKind::Byte:
            case OperandKind::Cmp:
                out.values[i] = cursor.Read(1);
                break;
            case OperandKind::Dword:
            case OperandKind::Target:
                out.values[i] = cursor.Read(4);
                break;
            case OperandKind::Op:
            case OperandKind::Dest:
                out.values[i] = cursor.Read(2);
                break;
            case OperandKind::Str: {
                out.values[i] = cursor.Read(2);
                // A length word that is itself cut off is reported by the truncation check at the
                // end of the loop.
                if (cursor.Truncated())
                    break;
                // A length word above kMaxLiteral names a variable or special operand. The
                // string's size, and with it every later offset, is unknown until run time.
                if (out.values[i] > kMaxLiteral)
                    return Finish(out, DecodeStatus::VariableLength, end);
                const uint32_t length = out.values[i];
                out.stringOffset = cursor.Pc();
                // From the first scrambled version on, an empty string still stores one byte:
                // length 0 skips 1 and length 5 skips 5. Earlier versions store exactly the
                // length.
                out.stringStored = version >= kFirstScrambledVersion ? std::max<uint32_t>(length, 1) : length;
                cursor.Skip(out.stringStored);
                break;
            }
            case OperandKind::None:
                break;
        }
        if (cursor.Truncated())
            return Finish(out, DecodeStatus::Truncated, end);
    }
    return Finish(out, DecodeStatus::Instruction, cursor.Pc());
}

std::vector<DecodedInstruction> DecodeAll(std::span<const uint8_t> code, uint16_t version) {
    std::vector<DecodedInstruction> all;
    // Every entry is at least one byte long (an opcode byte, a skipped byte, or the rest of the
    // code), so pc always advances and the loop ends.
    for (uint32_t pc = 0; pc < code.size();) {
        DecodedInstruction next = DecodeInstruction(code, pc, version);
        // A run of skipped bytes is one entry, so padding costs the tools nothing per byte.
        if (next.status == DecodeStatus::NotAnOpcode && !all.empty() &&
            all.back().status == DecodeStatus::NotAnOpcode)
            all.back().size += next.size;
        else
            all.push_back(next);
        pc = all.back().End();
    }
    return all;
}

size_t EntryAt(std::span<const DecodedInstruction> all, uint32_t target) {
    // upper_bound finds the first entry starting after the target, so only the entry before it can
    // hold the target. For entries at 0 (5 bytes), 5 (a 3-byte skipped run) and 8: target 6 lands
    // on the run, but target 3 falls inside the first instruction and gives all.size().
    const auto after =
        std::upper_bound(all.begin(), all.end(), target,
                         [](uint32_t at, const DecodedInstruction& entry) { return at < entry.offset; });
    if (after == all.begin())
        return all.size();
    const auto entry = std::prev(after);
    const bool lands =
        entry->offset == target || (entry->status == DecodeStatus::NotAnOpcode && target < entry->End());
    return lands ? static_cast<size_t>(entry - all.begin()) : all.size();
}

std::vector<uint8_t> DecodedString(std::span<const uint8_t> code, const DecodedInstruction& instruction,
                                   uint16_t version) {
    const uint16_t length = instruction.StringLength();
    // Anything other than a whole instruction gives no bytes. The length check keeps the subspan
    // within the bytes the instruction stores.
    if (instruction.status != DecodeStatus::Instruction || instruction.stringStored < length)
        return {};
    const std::span<const uint8_t> stored = code.subspan(instruction.stringOffset, length);
    std::vector<uint8_t> plain(stored.begin(), stored.end());
    if (version < kFirstScrambledVersion)
        return plain;
    // The key is the low byte of the length, so length 300 gives key 44.
    const auto key = static_cast<uint8_t>(length & 0xFF);
    if (instruction.opcode == static_cast<uint8_t>(Opcode::Name))
        DecodeNameChain(stored, key, plain);
    else
        DecodeScriptChain(stored, key, plain);
    return plain;
}

}  // namespace mascot
