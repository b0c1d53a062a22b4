/*
 * Assembles a pattern's text into bytes one line at a time. Each line is tokenized, and an
 * optional leading label is recorded at the current end of the code. The rest of the line becomes
 * one statement: its bytes are built in m_code and then appended to the output code. A label used
 * as a jump target is written as four zero bytes and remembered as a fixup; fixups are patched
 * after every line is read, so a label may be used before it is defined. Errors are collected
 * instead of stopping the run, and are sorted by line and column at the end.
 */
#include "script/Assembler.h"

#include <algorithm>
#include <span>

#include "data/StringChains.h"
#include "script/AsmLexer.h"
#include "script/Instructions.h"

namespace mascot {
namespace {

using Tokens = std::span<const Token>;

// True only for a one-character Symbol token equal to `symbol`; checking the size keeps a longer
// token from matching on its first character.
bool IsSymbol(const Token& token, char symbol) {
    return token.kind == TokenKind::Symbol && token.text.size() == 1 && token.text[0] == symbol;
}

// "v" and up to five digits: the variable number (checked by the caller); nothing for any other
// identifier.
std::optional<uint16_t> VariableNumber(std::string_view name) {
    // The length limit keeps the digits to five, so `number` stays below 100000 and cannot
    // overflow. A value above 0xFFFF is clamped to 0xFFFF, which callers still reject as 100 or
    // more. For example "v7" gives 7, "v99999" gives 65535, and "v" or "v1a" give nothing.
    if (name.size() < 2 || name.size() > 6 || name[0] != 'v')
        return std::nullopt;
    uint32_t number = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return static_cast<uint16_t>(std::min<uint32_t>(number, 0xFFFF));
}

// Linear search of the special operand table by exact name; nothing when no entry matches, so the
// caller goes on to try raw(...).
std::optional<uint16_t> SpecialOperandWord(std::string_view name) {
    for (const SpecialOperand& special : kSpecialOperands) {
        if (special.name == name)
            return special.word;
    }
    return std::nullopt;
}

// A 32-bit jump target still to be filled in: `at` is its offset in the final code, and line and
// column place the error if the label never appears.
struct Fixup {
    uint32_t at = 0;
    std::string label;
    int line = 0;
    int column = 0;
};

// Meant for a single Run: its line counter, output and fixups start empty in the constructor and
// nothing resets them. The options are held by reference, so they must outlive the assembler.
class PatternAssembler {
public:
    explicit PatternAssembler(const AsmOptions& options) : m_options(options) {}

    AsmOutput Run(std::string_view source);

private:
    void Line(std::string_view text);
    void Statement(Tokens tokens);
    void ByteDirective(const Token& directive, Tokens operands);
    void Instruction(const InstructionInfo& info, const Token& mnemonic, Tokens operands);
    bool Operand(OperandKind kind, Tokens tokens, int column, bool isName);
    bool ByteValue(OperandKind kind, Tokens tokens, int column);
    bool OperandWord(Tokens tokens, int column);
    bool DestWord(Tokens tokens, int column);
    bool TargetValue(Tokens tokens, int column);
    std::optional<uint16_t> RawWord(Tokens tokens, int column);
    bool StringValue(Tokens tokens, int column, bool isName);
    std::optional<std::string> StringBytes(const Token& token);
    void ResolveFixups();

    // Returns false so that an operand parser can report and fail in one statement; the error
    // carries the current line number.
    bool Error(int column, std::string message) {
        m_out.errors.push_back(AsmError{m_options.fileName, m_line, column, std::move(message)});
        return false;
    }
    void Emit8(uint32_t value) { m_code.push_back(static_cast<uint8_t>(value)); }
    // Words are stored little-endian: 0x1234 emits 0x34 then 0x12, and Emit32 likewise emits its
    // low word first.
    void Emit16(uint32_t value) {
        Emit8(value);
        Emit8(value >> 8);
    }
    void Emit32(uint32_t value) {
        Emit16(value);
        Emit16(value >> 16);
    }

    const AsmOptions& m_options;
    AsmOutput m_out;
    std::vector<uint8_t> m_code;  // the statement being assembled
    // Label uses waiting for ResolveFixups, in the order they appear in the text.
    std::vector<Fixup> m_fixups;
    int m_line = 0;
    // Set by the first line that has a statement, even a failing one, so the Name rule applies to
    // that statement only.
    bool m_sawStatement = false;
};

AsmOutput PatternAssembler::Run(std::string_view source) {
    // The `m_line == 0` condition runs Line once even for an empty source. Each pass cuts the text
    // up to the next '\n' and drops one trailing '\r', so CRLF files read the same. It then
    // removes the line and its '\n' from `source`. A final line without '\n' is taken whole, and a
    // trailing '\n' adds no extra empty line.
    while (!source.empty() || m_line == 0) {
        const size_t end = std::min(source.find('\n'), source.size());
        std::string_view text = source.substr(0, end);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        ++m_line;
        Line(text);
        source.remove_prefix(std::min(end + 1, source.size()));
    }
    // Error takes m_line, so this message is placed on the last line counted, column 1.
    if (!m_sawStatement)
        Error(1, "empty pattern: a pattern begins with its Name instruction");
    // Fixups are resolved only after all lines, so labels defined later are known. The sort there
    // also puts this error in order among the others.
    ResolveFixups();
    return std::move(m_out);
}

void PatternAssembler::Line(std::string_view text) {
    std::optional<LexError> lexError;
    std::vector<Token> tokens = TokenizeLine(text, lexError);
    if (lexError) {
        Error(lexError->column, lexError->message);
        return;
    }
    Tokens rest(tokens);
    // A label needs an identifier followed directly by ':'. Its offset is the code size now, which
    // is where the next statement's bytes will start, so a label alone on its line marks the next
    // statement. A duplicate label is reported, but the rest of the line is still assembled.
    if (rest.size() >= 2 && rest[0].kind == TokenKind::Identifier && IsSymbol(rest[1], ':')) {
        const std::string name(rest[0].text);
        if (!m_out.AddLabel(name, static_cast<uint32_t>(m_out.code.size())))
            Error(rest[0].column, "label '" + name + "' is already defined");
        rest = rest.subspan(2);
    }
    if (!rest.empty())
        Statement(rest);
}

void PatternAssembler::Statement(Tokens tokens) {
    // Never empty here: Line calls Statement only with a non-empty rest.
    const Token& head = tokens[0];
    if (head.kind != TokenKind::Identifier) {
        Error(head.column, "expected an instruction name or a label");
        return;
    }
    m_code.clear();
    const auto offset = static_cast<uint32_t>(m_out.code.size());
    // `first` is read before m_sawStatement is set, so only the earliest statement is held to the
    // Name rule.
    const bool first = !m_sawStatement;
    m_sawStatement = true;
    if (head.text == ".byte") {
        ByteDirective(head, tokens.subspan(1));
    } else if (const InstructionInfo* info = FindInstruction(head.text)) {
        if (first && info->opcode != static_cast<uint8_t>(Opcode::Name))
            Error(head.column, "a pattern begins with its Name instruction");
        Instruction(*info, head, tokens.subspan(1));
    } else {
        // An unknown mnemonic adds no bytes and no AsmLine, but it has already counted as the
        // first statement.
        Error(head.column, "unknown instruction '" + std::string(head.text) + "'");
        return;
    }
    // Even after an operand error, the bytes emitted so far are appended and the line is recorded;
    // the code then counts as incomplete because an error was reported.
    m_out.lines.push_back(AsmLine{offset, m_line});
    m_out.code.insert(m_out.code.end(), m_code.begin(), m_code.end());
}

void PatternAssembler::ByteDirective(const Token& directive, Tokens operands) {
    // Even positions must be Numbers from 0 to 255, and odd positions must be ','. For example
    // ".byte 0, 200" emits 0x00 0xC8. The first bad token stops the directive. An empty list or a
    // final ',' is reported after the loop.
    for (size_t i = 0; i < operands.size(); i += 2) {
        const Token& token = operands[i];
        if (token.kind != TokenKind::Number || token.value > 0xFF) {
            Error(token.column, ".byte takes numbers from 0 to 255");
            return;
        }
        Emit8(static_cast<uint32_t>(token.value));
        if (i + 1 < operands.size() && !IsSymbol(operands[i + 1], ',')) {
            Error(operands[i + 1].column, "expected ',' between bytes");
            return;
        }
    }
    if (operands.empty() || IsSymbol(operands.back(), ','))
        Error(directive.column, ".byte needs at least one byte and no trailing ','");
}

void PatternAssembler::Instruction(const InstructionInfo& info, const Token& mnemonic, Tokens operands) {
    // The opcode byte comes first, then each operand in order.
    Emit8(info.opcode);
    // Split the operands at the commas.
    std::vector<Tokens> groups;
    size_t start = 0;
    // The loop runs one past the end so that the last group is closed there. An empty group
    // between two commas is kept, so "1,,2" gives three groups and a missing-operand error. A line
    // with no operands gives zero groups.
    for (size_t i = 0; i <= operands.size(); ++i) {
        if (i == operands.size() || IsSymbol(operands[i], ',')) {
            if (i > start || i < operands.size())
                groups.push_back(operands.subspan(start, i - start));
            start = i + 1;
        }
    }
    const int expected = info.OperandCount();
    if (static_cast<int>(groups.size()) != expected) {
        Error(mnemonic.column, std::string(info.mnemonic) + " takes " + std::to_string(expected) +
                                   " operand" + (expected == 1 ? "" : "s") + ", not " +
                                   std::to_string(groups.size()));
        return;
    }
    const bool isName = info.opcode == static_cast<uint8_t>(Opcode::Name);
    for (int i = 0; i < expected; ++i) {
        // An empty group has no token of its own, so its error points at the mnemonic.
        const int column = groups[i].empty() ? mnemonic.column : groups[i][0].column;
        if (groups[i].empty()) {
            Error(column, "missing operand");
            return;
        }
        // Stops at the first operand that fails; later operands are not parsed.
        if (!Operand(info.operands[i], groups[i], column, isName))
            return;
    }
}

bool PatternAssembler::Operand(OperandKind kind, Tokens tokens, int column, bool isName) {
    // Dispatches on the operand kind from the instruction table. A Dword takes any Number and
    // keeps its low 32 bits.
    switch (kind) {
        case OperandKind::Byte:
        case OperandKind::Cmp:
            return ByteValue(kind, tokens, column);
        case OperandKind::Dword:
            if (tokens.size() != 1 || tokens[0].kind != TokenKind::Number)
                return Error(column, "expected a number");
            Emit32(static_cast<uint32_t>(tokens[0].value));
            return true;
        case OperandKind::Target:
            return TargetValue(tokens, column);
        case OperandKind::Op:
            return OperandWord(tokens, column);
        case OperandKind::Dest:
            return DestWord(tokens, column);
        case OperandKind::Str:
            return StringValue(tokens, column, isName);
        case OperandKind::None:
            break;
    }
    return Error(column, "unexpected operand");
}

bool PatternAssembler::ByteValue(OperandKind kind, Tokens tokens, int column) {
    // Byte and Cmp both accept a Number or Char of at most 255. Cmp also accepts one of the
    // symbols ! < = >, stored as its ASCII code, so '<' stores 0x3C.
    if (tokens.size() == 1 && (tokens[0].kind == TokenKind::Number || tokens[0].kind == TokenKind::Char) &&
        tokens[0].value <= 0xFF) {
        Emit8(static_cast<uint32_t>(tokens[0].value));
        return true;
    }
    if (kind == OperandKind::Cmp && tokens.size() == 1 && tokens[0].kind == TokenKind::Symbol &&
        std::string_view("!<=>").find(tokens[0].text[0]) != std::string_view::npos) {
        Emit8(static_cast<uint8_t>(tokens[0].text[0]));
        return true;
    }
    if (kind == OperandKind::Cmp)
        return Error(column, "expected a comparison: !, <, =, > or a byte number");
    return Error(column, "expected a byte: a number from 0 to 255 or a character such as 'b'");
}

bool PatternAssembler::OperandWord(Tokens tokens, int column) {
    // Instruction rejects empty groups before this, so tokens[0] exists. The forms are tried in
    // order: literal, variable, special operand word, raw(N).
    const Token& token = tokens[0];
    if (tokens.size() == 1 && token.kind == TokenKind::Number) {
        // Words above kMaxLiteral encode variables and special operands, so a larger number cannot
        // be written as a literal.
        if (token.value > kMaxLiteral)
            return Error(column, "a literal is at most 32767; larger values need a variable");
        Emit16(static_cast<uint32_t>(token.value));
        return true;
    }
    if (tokens.size() == 1 && token.kind == TokenKind::Identifier) {
        if (const auto number = VariableNumber(token.text)) {
            if (*number >= 100)
                return Error(column, "variables are v0 to v99");
            // A variable is stored as kVariableFlag OR its number, so v5 becomes kVariableFlag |
            // 5.
            Emit16(kVariableFlag | *number);
            return true;
        }
        if (const auto word = SpecialOperandWord(token.text)) {
            Emit16(*word);
            return true;
        }
    }
    if (const auto raw = RawWord(tokens, column)) {
        Emit16(*raw);
        return true;
    }
    return Error(column,
                 "expected an operand: a number, v0 to v99, a special operand such as time.ms, "
                 "or raw(word)");
}

bool PatternAssembler::DestWord(Tokens tokens, int column) {
    // A Dest takes only a variable or raw(N); literals and special operands are refused.
    if (tokens.size() == 1 && tokens[0].kind == TokenKind::Identifier) {
        if (const auto number = VariableNumber(tokens[0].text)) {
            if (*number >= 100)
                return Error(column, "variables are v0 to v99");
            Emit16(kVariableFlag | *number);
            return true;
        }
    }
    if (const auto raw = RawWord(tokens, column)) {
        Emit16(*raw);
        return true;
    }
    return Error(column, "expected a variable v0 to v99, or raw(word)");
}

// raw(N): the stored 16-bit word N as it is.
std::optional<uint16_t> PatternAssembler::RawWord(Tokens tokens, int column) {
    // Only the exact shape raw ( N ) matches. Any other shape gives nothing without an error, so
    // the caller reports its own message. Only a number above 0xFFFF is reported here.
    if (tokens.size() != 4 || tokens[0].kind != TokenKind::Identifier || tokens[0].text != "raw")
        return std::nullopt;
    if (!IsSymbol(tokens[1], '(') || tokens[2].kind != TokenKind::Number || !IsSymbol(tokens[3], ')'))
        return std::nullopt;
    if (tokens[2].value > 0xFFFF) {
        Error(column, "raw() takes a 16-bit word");
        return std::nullopt;
    }
    return static_cast<uint16_t>(tokens[2].value);
}

bool PatternAssembler::TargetValue(Tokens tokens, int column) {
    if (tokens.size() != 1 ||
        (tokens[0].kind != TokenKind::Number && tokens[0].kind != TokenKind::Identifier))
        return Error(column, "expected a label or a byte offset");
    // A numeric target is stored as a byte offset without any check; an identifier becomes a
    // fixup.
    if (tokens[0].kind == TokenKind::Number) {
        Emit32(static_cast<uint32_t>(tokens[0].value));
        return true;
    }
    // The statement's own bytes are appended after the code assembled so far.
    const auto at = static_cast<uint32_t>(m_out.code.size() + m_code.size());
    // The fixup is recorded before Emit32(0) writes the placeholder, so `at` is the first of its
    // four bytes.
    m_fixups.push_back(Fixup{at, std::string(tokens[0].text), m_line, column});
    Emit32(0);
    return true;
}

bool PatternAssembler::StringValue(Tokens tokens, int column, bool isName) {
    // The stored form is a 16-bit length followed by the string's bytes.
    if (tokens.size() != 1 || tokens[0].kind != TokenKind::String)
        return Error(column, "expected a string in double quotes");
    const std::optional<std::string> text = StringBytes(tokens[0]);
    if (!text)
        return false;
    // The limit applies to the bytes after encoding, so a UTF-8 text passes or fails by the length
    // of its encoded form.
    if (text->size() > kMaxStringLength)
        return Error(column, "string of " + std::to_string(text->size()) + " bytes; at most 255 fit");
    const auto length = static_cast<uint16_t>(text->size());
    Emit16(length);
    const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    // Container versions before kFirstScrambledVersion store the bytes plain.
    if (m_options.version < kFirstScrambledVersion) {
        m_code.insert(m_code.end(), plain.begin(), plain.end());
        return true;
    }
    // Scrambled strings take one stored byte even when empty: the interpreter reads it.
    std::vector<uint8_t> stored(std::max<size_t>(plain.size(), 1), 0);
    // The low byte of the length is the key passed to the chain; the name chain is used only for
    // the Name instruction's string.
    const auto key = static_cast<uint8_t>(length & 0xFF);
    if (isName)
        EncodeNameChain(plain, key, stored);
    else
        EncodeScriptChain(plain, key, stored);
    m_code.insert(m_code.end(), stored.begin(), stored.end());
    return true;
}

std::optional<std::string> PatternAssembler::StringBytes(const Token& token) {
    std::string bytes;
    // Raw pieces from escapes are appended unchanged. Other pieces go through the encoder when one
    // is set, or are stored as written when none is. One piece that cannot be encoded fails the
    // whole string, with the error at the string's column.
    for (const StringPiece& piece : token.pieces) {
        if (piece.raw || !m_options.encode) {
            bytes += piece.bytes;
            continue;
        }
        const std::optional<std::string> encoded = m_options.encode(piece.bytes);
        if (!encoded) {
            Error(token.column, "the string has a character that Shift-JIS cannot store");
            return std::nullopt;
        }
        bytes += *encoded;
    }
    return bytes;
}

void PatternAssembler::ResolveFixups() {
    // Unknown labels are reported at the line and column saved with the use, not the current line.
    // Each resolved offset overwrites the four placeholder bytes low byte first; offset 0x0102
    // writes 02 01 00 00.
    for (const Fixup& fixup : m_fixups) {
        const std::optional<uint32_t> offset = m_out.LabelOffset(fixup.label);
        if (!offset) {
            m_out.errors.push_back(AsmError{m_options.fileName, fixup.line, fixup.column,
                                            "unknown label '" + fixup.label + "'"});
            continue;
        }
        for (int i = 0; i < 4; ++i)
            m_out.code[fixup.at + i] = static_cast<uint8_t>(*offset >> (8 * i));
    }
    // Line errors arrive in line order but fixup errors are added last; sorting by line, then
    // column, puts every error in place.
    std::sort(m_out.errors.begin(), m_out.errors.end(), [](const AsmError& a, const AsmError& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

}  // namespace

std::string AsmError::ToString() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::optional<uint32_t> AsmOutput::LabelOffset(std::string_view name) const {
    // A std::string is built for the lookup because the map is keyed by std::string.
    const auto found = m_labelIndex.find(std::string(name));
    return found == m_labelIndex.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

bool AsmOutput::AddLabel(std::string name, uint32_t offset) {
    // The name goes into the index first. Only a new name is appended to `labels`, so that list
    // holds no duplicates and keeps definition order.
    if (!m_labelIndex.emplace(name, offset).second)
        return false;
    labels.push_back(AsmLabel{std::move(name), offset});
    return true;
}

int AsmOutput::LineOf(uint32_t offset) const {
    // The last statement that starts at or before `offset`.
    const auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                        [](uint32_t at, const AsmLine& mark) { return at < mark.offset; });
    return after == lines.begin() ? 0 : std::prev(after)->line;
}

AsmOutput Assemble(std::string_view source, const AsmOptions& options) {
    // The byte order mark is removed before the first line, so columns on that line count from the
    // first visible character.
    return PatternAssembler(options).Run(WithoutByteOrderMark(source));
}

}  // namespace mascot
