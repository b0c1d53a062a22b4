/*
 * Splits one source line into tokens: identifiers, numbers, character and string literals and
 * one-character symbols, ignoring spaces and everything from a ';' outside a literal. TokenizeLine
 * clears the caller's error and runs a LineLexer, which walks the line with a single cursor. Each
 * scanner advances that cursor and, on bad input, returns Fail's false after recording a 1-based
 * column and message; Run then copies the error out and returns no tokens at all. EscapedBytes and
 * QuoteRawBytes write bytes back as literal text that the string scanner reads back to the same
 * bytes.
 */
#include "script/AsmLexer.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace mascot {
namespace {

// Because '.' starts an identifier, ".data" lexes as one identifier token.
bool IsIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}
bool IsIdentifierChar(char c) {
    return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// Serves decimal numbers too: Number rejects any digit at or above the base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class LineLexer {
public:
    explicit LineLexer(std::string_view line) : m_line(line) {}

    std::vector<Token> Run(std::optional<LexError>& error);

private:
    bool Number(Token& token);
    bool CharLiteral(Token& token);
    bool StringLiteral(Token& token);
    bool Escape(StringPiece& raw);
    // Always returns false, so scanners can end with return Fail(...).
    bool Fail(size_t at, std::string message) {
        m_error = LexError{static_cast<int>(at) + 1, std::move(message)};
        return false;
    }

    std::string_view m_line;
    size_t m_pos = 0;
    std::optional<LexError> m_error;
};

std::vector<Token> LineLexer::Run(std::optional<LexError>& error) {
    std::vector<Token> tokens;
    while (m_pos < m_line.size()) {
        const char c = m_line[m_pos];
        // A ';' inside a string is consumed by StringLiteral and never reaches this check.
        if (c == ';')
            break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++m_pos;
            continue;
        }
        Token token;
        token.column = static_cast<int>(m_pos) + 1;
        const size_t start = m_pos;
        bool ok = true;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ok = Number(token);
        } else if (IsIdentifierStart(c)) {
            token.kind = TokenKind::Identifier;
            while (m_pos < m_line.size() && IsIdentifierChar(m_line[m_pos]))
                ++m_pos;
        } else if (c == '\'') {
            ok = CharLiteral(token);
        } else if (c == '"') {
            ok = StringLiteral(token);
        } else if (std::string_view(",:()!<=>").find(c) != std::string_view::npos) {
            token.kind = TokenKind::Symbol;
            ++m_pos;
        } else {
            ok = Fail(m_pos,
                      "unexpected character '" + EscapedBytes(std::string_view(&m_line[m_pos], 1)) + "'");
        }
        if (!ok) {
            error = m_error;
            return {};
        }
        // The text keeps the source spelling, quotes and 0x prefix included; value and pieces hold
        // the decoded form.
        token.text = m_line.substr(start, m_pos - start);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool LineLexer::Number(Token& token) {
    token.kind = TokenKind::Number;
    const size_t start = m_pos;
    int base = 10;
    if (m_line.substr(m_pos, 2) == "0x" || m_line.substr(m_pos, 2) == "0X") {
        base = 16;
        m_pos += 2;
    }
    const size_t digits = m_pos;
    uint64_t value = 0;
    // Reading identifier characters makes "12ab" fail as a bad digit rather than lex as a number
    // followed by an identifier.
    while (m_pos < m_line.size() && IsIdentifierChar(m_line[m_pos])) {
        const int digit = HexDigit(m_line[m_pos]);
        if (digit < 0 || digit >= base)
            return Fail(m_pos, "not a digit in a number");
        // Checked before multiplying so the value stays within uint32_t. For example, 429496729
        // followed by 6: (4294967295 - 6) / 10 = 429496728 is smaller, so the number fails; with 5
        // it passes and gives 4294967295.
        if (value > (std::numeric_limits<uint32_t>::max() - digit) / base)
            return Fail(start, "number too large");
        value = value * base + digit;
        ++m_pos;
    }
    // Only "0x" with nothing after it gets here, because a decimal number has already consumed its
    // first digit.
    if (m_pos == digits)
        return Fail(start, "hexadecimal number without digits");
    token.value = value;
    return true;
}

bool LineLexer::CharLiteral(Token& token) {
    token.kind = TokenKind::Char;
    // The line holds signed chars, so bytes of 0x80 and above compare below 0x20 and are rejected.
    if (m_pos + 2 >= m_line.size() || m_line[m_pos + 2] != '\'' || m_line[m_pos + 1] < 0x20 ||
        m_line[m_pos + 1] > 0x7E)
        return Fail(m_pos, "a character literal is one printable ASCII character in single quotes");
    token.value = static_cast<unsigned char>(m_line[m_pos + 1]);
    m_pos += 3;
    return true;
}

bool LineLexer::StringLiteral(Token& token) {
    token.kind = TokenKind::String;
    const size_t start = m_pos++;
    while (m_pos < m_line.size() && m_line[m_pos] != '"') {
        // Pieces alternate between runs of plain bytes and runs of escaped bytes. For example,
        // "ab\n\tc" gives a plain "ab", an escaped newline and tab, and a plain "c".
        const bool raw = m_line[m_pos] == '\\';
        if (token.pieces.empty() || token.pieces.back().raw != raw)
            token.pieces.push_back(StringPiece{raw, {}});
        if (!raw) {
            token.pieces.back().bytes += m_line[m_pos++];
        } else if (!Escape(token.pieces.back())) {
            return false;
        }
    }
    // The loop only stops short of a quote at the end of the line.
    if (m_pos >= m_line.size())
        return Fail(start, "string without its closing quote");
    ++m_pos;
    return true;
}

bool LineLexer::Escape(StringPiece& raw) {
    // The error column points at the backslash, not at the letter after it.
    const size_t at = m_pos++;
    if (m_pos >= m_line.size())
        return Fail(at, "escape at the end of the line");
    const char c = m_line[m_pos++];
    switch (c) {
        case '\\':
        case '"':
            raw.bytes += c;
            return true;
        case 'n':
            raw.bytes += '\n';
            return true;
        case 'r':
            raw.bytes += '\r';
            return true;
        case 't':
            raw.bytes += '\t';
            return true;
        case 'x': {
            // Each digit position is bounds-checked, so "\x4" at the end of the line fails instead
            // of reading past it.
            const int high = m_pos < m_line.size() ? HexDigit(m_line[m_pos]) : -1;
            const int low = m_pos + 1 < m_line.size() ? HexDigit(m_line[m_pos + 1]) : -1;
            if (high < 0 || low < 0)
                return Fail(at, "\\x takes two hexadecimal digits");
            raw.bytes += static_cast<char>(high * 16 + low);
            m_pos += 2;
            return true;
        }
        default:
            return Fail(at, std::string("unknown escape \\") + c);
    }
}

}  // namespace

std::vector<Token> TokenizeLine(std::string_view line, std::optional<LexError>& error) {
    // Cleared first so that a successful call leaves no earlier error behind.
    error.reset();
    return LineLexer(line).Run(error);
}

std::string EscapedBytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash are escaped before the printable test so the output reads back
        // through StringLiteral; other bytes become uppercase \xHH, such as 0x0A as "\x0A".
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += c;
        } else {
            char escaped[8];
            // "\xHH" needs four characters plus the terminator, which fits in eight.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::string QuoteRawBytes(std::string_view bytes) {
    return "\"" + EscapedBytes(bytes) + "\"";
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // Only one leading mark is removed; text without it comes back unchanged.
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

}  // namespace mascot
