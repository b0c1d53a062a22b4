/*
 * Parses JSON text into a tree of Value objects through a recursive-descent Reader, which Parse
 * creates afresh for each call. The Reader moves one position forward through the text and lets
 * the next character pick the reader for an object, array, string, literal or number. That reader
 * fills the Value passed in by reference, and the Value's kind decides which of its accessors
 * answer. The first failure is recorded and every caller returns false up the chain, so Run
 * reports one reason and the offset reached.
 */
#include "backends/ipc/Json.h"

#include <charconv>
#include <limits>

namespace mascot::json {

std::optional<bool> Value::Bool() const {
    return m_kind == Kind::Bool ? std::optional<bool>(m_bool) : std::nullopt;
}

std::optional<int64_t> Value::Int() const {
    // The text must have had no point or exponent and must have fitted int64. 9223372036854775808
    // still gives Number() but no Int().
    return m_kind == Kind::Number && m_integral ? std::optional<int64_t>(m_int) : std::nullopt;
}

std::optional<double> Value::Number() const {
    return m_kind == Kind::Number ? std::optional<double>(m_number) : std::nullopt;
}

std::optional<std::string_view> Value::Text() const {
    return m_kind == Kind::String ? std::optional<std::string_view>(m_text) : std::nullopt;
}

const std::vector<Value>* Value::Items() const {
    return m_kind == Kind::Array ? &m_items : nullptr;
}

const std::vector<std::pair<std::string, Value>>* Value::Members() const {
    return m_kind == Kind::Object ? &m_members : nullptr;
}

const Value* Value::Find(std::string_view key) const {
    if (m_kind != Kind::Object)
        return nullptr;
    // A linear search: duplicate names are all kept in m_members, and the first one wins here.
    for (const auto& [name, value] : m_members)
        if (name == key)
            return &value;
    return nullptr;
}

// The recursive-descent reader. Every failure sets m_error once and unwinds; nothing reads past
// the end of the text.
class Reader {
public:
    Reader(std::string_view text, const Limits& limits) : m_text(text), m_limits(limits) {}

    ParseResult Run() {
        ParseResult result;
        // This is checked before any byte is read, so an oversized text fails with offset 0.
        if (m_text.size() > m_limits.maxBytes) {
            result.error = "the text is longer than " + std::to_string(m_limits.maxBytes) + " bytes";
            return result;
        }
        Value value;
        SkipSpace();
        if (ReadValue(value, 0)) {
            SkipSpace();
            // Only white space may follow the value: "1 2" fails here with the offset at the 2.
            if (m_pos != m_text.size())
                Fail("text after the value");
        }
        result.offset = m_pos;
        // The value is handed out only when no step failed, never as a half-built tree.
        if (m_error.empty())
            result.value = std::move(value);
        else
            result.error = m_error;
        return result;
    }

private:
    // Only the first reason is kept, the deepest one, since the callers above it just pass false
    // upward.
    bool Fail(const char* why) {
        if (m_error.empty())
            m_error = why;
        return false;
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Yields '\0' at the end, which matches no character the readers look for, so they need no
    // separate end test before comparing.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_pos;
    }

    // substr clips at the end of the text, so "tru" at the end compares unequal rather than
    // reading past it.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return Fail("not a JSON value");
        m_pos += word.size();
        return true;
    }

    bool ReadValue(Value& out, size_t depth) {
        // Every value is counted before it is read, containers and member values included. With
        // maxValues 3, the fourth value anywhere in the text fails.
        if (++m_values > m_limits.maxValues)
            return Fail("too many values");
        if (AtEnd())
            return Fail("the text ends where a value should be");
        // The first character picks the reader. Anything else, digits and stray characters alike,
        // goes to ReadNumber, which refuses what is not a number.
        switch (Peek()) {
            case '{':
                // Each object or array adds one to the depth, and the outermost one is at depth 1.
                // With maxDepth 96, the 97th nested container fails.
                return ReadObject(out, depth + 1);
            case '[':
                return ReadArray(out, depth + 1);
            case '"':
                out.m_kind = Value::Kind::String;
                return ReadString(out.m_text);
            case 't':
                out.m_kind = Value::Kind::Bool;
                out.m_bool = true;
                return Literal("true");
            case 'f':
                out.m_kind = Value::Kind::Bool;
                return Literal("false");
            case 'n':
                // null keeps the default kind Null of the freshly made Value.
                return Literal("null");
            default:
                return ReadNumber(out);
        }
    }

    bool ReadArray(Value& out, size_t depth) {
        if (depth > m_limits.maxDepth)
            return Fail("nested too deeply");
        out.m_kind = Value::Kind::Array;
        ++m_pos;
        SkipSpace();
        // An empty array is accepted only right after the bracket. A ']' after a comma reaches
        // ReadValue, which refuses it, so "[1,]" fails.
        if (Peek() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            // The element is appended first and then filled in place within the vector.
            out.m_items.emplace_back();
            if (!ReadValue(out.m_items.back(), depth))
                return false;
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_pos;
                return true;
            }
            return Fail(AtEnd() ? "the text ends inside an array" : "expected ',' or ']'");
        }
    }

    bool ReadObject(Value& out, size_t depth) {
        if (depth > m_limits.maxDepth)
            return Fail("nested too deeply");
        out.m_kind = Value::Kind::Object;
        ++m_pos;
        SkipSpace();
        if (Peek() == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            // Member names must be strings; this also refuses a trailing comma before '}'.
            if (Peek() != '"')
                return Fail(AtEnd() ? "the text ends inside an object" : "expected a member name");
            out.m_members.emplace_back();
            if (!ReadString(out.m_members.back().first))
                return false;
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':'");
            ++m_pos;
            SkipSpace();
            if (!ReadValue(out.m_members.back().second, depth))
                return false;
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_pos;
                return true;
            }
            return Fail(AtEnd() ? "the text ends inside an object" : "expected ',' or '}'");
        }
    }

    // Encodes a code point of at most 0x10FFFF in one to four bytes; for example, 0xE9 becomes
    // 0xC3 0xA9.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<uint32_t> Hex4() {
        // Refuses when fewer than four characters remain, so the loop never indexes past the end.
        if (m_text.size() - m_pos < 4)
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // \uXXXX, with a surrogate pair taken together; a lone surrogate is refused.
    bool ReadUnicodeEscape(std::string& out) {
        const auto high = Hex4();
        if (!high)
            return Fail("a broken \\u escape");
        uint32_t cp = *high;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return Fail("a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_text.substr(m_pos, 2) != "\\u")
                return Fail("a lone high surrogate");
            m_pos += 2;
            const auto low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF)
                return Fail("a high surrogate without its low half");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        AppendUtf8(out, cp);
        return true;
    }

    // One UTF-8 sequence starting at a byte of 0x80 or more, copied when it is well formed.
    bool CopyUtf8Sequence(std::string& out) {
        // The lead byte fixes the sequence length and the smallest code point that length may
        // carry. The leads 0x80 to 0xC1 and 0xF5 to 0xFF start no valid sequence.
        const auto lead = static_cast<uint8_t>(m_text[m_pos]);
        size_t length = 0;
        uint32_t min = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return Fail("a string that is not UTF-8");
        }
        if (m_text.size() - m_pos < length)
            return Fail("a string that is not UTF-8");
        // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        uint32_t cp = lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<uint8_t>(m_text[m_pos + i]);
            if ((byte & 0xC0) != 0x80)
                return Fail("a string that is not UTF-8");
            cp = (cp << 6) | (byte & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF (F4 90
        // 80 80) and surrogates (ED A0 80 is 0xD800).
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail("a string that is not UTF-8");
        // Well-formed bytes are copied as they stand rather than re-encoded.
        out.append(m_text.substr(m_pos, length));
        m_pos += length;
        return true;
    }

    bool ReadString(std::string& out) {
        ++m_pos;  // the opening quote
        for (;;) {
            if (AtEnd())
                return Fail("the text ends inside a string");
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // Raw bytes below 0x20 must arrive escaped, while 0x7F passes.
            if (static_cast<uint8_t>(c) < 0x20)
                return Fail("a control character inside a string");
            if (static_cast<uint8_t>(c) >= 0x80) {
                if (!CopyUtf8Sequence(out))
                    return false;
                continue;
            }
            ++m_pos;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash that is the last byte of the text is refused here rather than read.
            if (AtEnd())
                return Fail("the text ends inside a string");
            const char e = m_text[m_pos++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!ReadUnicodeEscape(out))
                        return false;
                    break;
                default:
                    return Fail("an unknown escape");
            }
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar is checked here; the conversion is from_chars', which knows no locale.
    bool ReadNumber(Value& out) {
        const size_t start = m_pos;
        if (Peek() == '-')
            ++m_pos;
        // A leading zero stands alone, so "012" reads 0 and then fails at the caller on the 1. No
        // '+' sign is accepted.
        if (Peek() == '0') {
            ++m_pos;
        } else if (IsDigit(Peek())) {
            while (IsDigit(Peek()))
                ++m_pos;
        } else {
            return Fail("not a JSON value");
        }
        bool integral = true;
        if (Peek() == '.') {
            integral = false;
            ++m_pos;
            if (!IsDigit(Peek()))
                return Fail("a number without digits after its point");
            while (IsDigit(Peek()))
                ++m_pos;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integral = false;
            ++m_pos;
            if (Peek() == '+' || Peek() == '-')
                ++m_pos;
            if (!IsDigit(Peek()))
                return Fail("a number without digits in its exponent");
            while (IsDigit(Peek()))
                ++m_pos;
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        out.m_kind = Value::Kind::Number;
        // Only a number without a point or exponent is tried as int64. Out of that range,
        // m_integral stays false, but the double below is still kept.
        if (integral) {
            const auto [end, ec] = std::from_chars(first, last, out.m_int);
            out.m_integral = ec == std::errc() && end == last;
        }
        const auto [end, ec] = std::from_chars(first, last, out.m_number);
        // from_chars leaves the value untouched when it is out of range, so it is set here: 1e400
        // becomes infinity and -1e-400 becomes -0.0.
        if (ec == std::errc::result_out_of_range) {
            // Too large is infinite, too small (a negative exponent) is zero.
            const bool tiny = std::string_view(first, last).find("e-") != std::string_view::npos ||
                              std::string_view(first, last).find("E-") != std::string_view::npos;
            const double sign = *first == '-' ? -1.0 : 1.0;
            out.m_number = tiny ? sign * 0.0 : sign * std::numeric_limits<double>::infinity();
        }
        else if (ec != std::errc() || end != last)
            return Fail("not a number");
        return true;
    }

    std::string_view m_text;
    // Held by reference, so the Limits must outlive the Reader; they do, since Parse runs it
    // within the call.
    const Limits& m_limits;
    size_t m_pos = 0;
    // Counts values over the whole text, not per container.
    size_t m_values = 0;
    std::string m_error;
};

ParseResult Parse(std::string_view text, const Limits& limits) {
    return Reader(text, limits).Run();
}

}  // namespace mascot::json
