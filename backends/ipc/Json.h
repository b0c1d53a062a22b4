// A small reader of JSON text that comes from another process (the compositor's IPC replies).
// It is bounded in every way a hostile or broken peer could push it: the text it is handed, the
// depth of nesting (the reader recurses once per level) and the number of values it keeps. It
// never throws; a refusal names its reason and the byte offset where it was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mascot::json {

class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }

    // Each answers only for its own kind, and nothing otherwise.
    std::optional<bool> Bool() const;
    // A number without fraction or exponent that fits 64 bits.
    std::optional<int64_t> Int() const;
    std::optional<double> Number() const;
    std::optional<std::string_view> Text() const;
    const std::vector<Value>* Items() const;
    // The value of the first member named `key` of an object; null when there is none.
    const Value* Find(std::string_view key) const;
    const std::vector<std::pair<std::string, Value>>* Members() const;

private:
    friend class Reader;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    bool m_integral = false;
    int64_t m_int = 0;
    double m_number = 0;
    std::string m_text;
    std::vector<Value> m_items;
    std::vector<std::pair<std::string, Value>> m_members;
};

struct Limits {
    size_t maxBytes = 16u << 20;
    size_t maxDepth = 96;
    size_t maxValues = 1u << 20;
};

struct ParseResult {
    std::optional<Value> value;  // set when the whole text was one valid JSON value
    std::string error;           // why not, when it was not
    size_t offset = 0;           // where the reader stopped
};

// Reads `text` as exactly one JSON value (white space around it allowed). Strings are checked to be
// UTF-8 and their escapes decoded; numbers are read without regard to the C locale.
ParseResult Parse(std::string_view text, const Limits& limits = {});

}  // namespace mascot::json
