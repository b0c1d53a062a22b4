// Reads the immediates, operands and strings of the current pattern during one run. Every read
// stays inside the pattern's bytes: one that would leave them yields 0 and marks the reader
// failed (keeping where and why), and the run halts before the instruction has any effect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/ByteReader.h"
#include "script/Instructions.h"
#include "script/ScriptHost.h"
#include "script/ScriptState.h"

namespace mascot {

class ScriptReader {
public:
    // Starts at the state's m_pc, which the caller has checked lies inside the pattern.
    ScriptReader(ScriptState& state, ScriptHost& host);

    bool Failed() const { return m_fault.has_value(); }
    // The first read that failed: where in the pattern it started and how many bytes it needed.
    const std::optional<ReadError>& Fault() const { return m_fault; }
    size_t Pc() const { return m_code.Position(); }
    bool Contains(uint32_t offset) const { return offset < m_code.Size(); }
    // Continues at `offset`, which the caller has checked with Contains.
    void Jump(uint32_t offset) { (void)m_code.Seek(offset); }

    uint8_t FetchByte() { return Checked(m_code.U8()); }
    uint16_t FetchWord() { return Checked(m_code.U16()); }
    uint32_t FetchDword() { return Checked(m_code.U32()); }

    // A 16-bit operand word decoded as a literal, a variable or a special value.
    uint16_t ReadOperand() {
        const uint16_t word = FetchWord();
        if (word <= kMaxLiteral)
            return word;
        if (word < kFirstSpecialOperand)
            return Variable(word & kOperandVariableMask);
        return ReadSpecial(word);
    }

    // A string operand: its length L, then its bytes, plain below version 301 and chained from
    // 301 on (where even L = 0 stores one byte). Returns L; the decoded text is String().
    uint16_t ReadString();
    // The last string read, up to its first zero byte.
    std::string_view String() const;

    uint16_t Variable(uint32_t number) const {
        return number < m_state.m_vars.size() ? m_state.m_vars[number] : 0;
    }
    void SetVariable(uint32_t number, uint16_t value) {
        if (number < m_state.m_vars.size())
            m_state.m_vars[number] = value;
    }

private:
    // The value read, or 0 after a failed read, which is kept and ends every later read.
    template <typename T>
    T Checked(const ReadResult<T>& read) {
        if (read)
            return *read;
        Fail(read.Error());
        return 0;
    }
    void Fail(const ReadError& error);
    uint16_t ReadSpecial(uint16_t word);

    ScriptState& m_state;
    ScriptHost& m_host;
    ByteReader m_code;
    std::optional<ReadError> m_fault;
    bool m_scrambled = false;
    std::array<uint8_t, kMaxStringLength + 1> m_string{};
};

}  // namespace mascot
