/*
 * Turns the arguments of `kqtool run` into a RunOptions through a table of options. Each entry
 * pairs an option name and a description of its value with a lambda that parses the text and
 * either stores it in one field or appends it to a list. The small parsers return an empty
 * optional on bad input, which the Store and Append helpers turn into a failure. They cover
 * milliseconds, seconds with decimals, rectangles, "MS:VALUE" pairs and settings-dialog answers.
 * ParseRunOptions passes the table to ParseOneFile together with the field that receives the
 * FILE.kq path.
 */
#include "tools/kqtool/RunOptions.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

// Longer runs than this are surely a typing error, and the times must not overflow.
constexpr uint64_t kMaxDurationMs = 1'000'000'000;

// ParseInt's range of 0 to kMaxDurationMs means the widened value is never negative.
std::optional<uint64_t> ParseTime(std::string_view text) {
    const auto value = ParseInt(text, 0, static_cast<int64_t>(kMaxDurationMs));
    return value ? std::optional<uint64_t>(static_cast<uint64_t>(*value)) : std::nullopt;
}

// Seconds with up to three decimals, as milliseconds.
std::optional<uint64_t> ParseSeconds(std::string_view text) {
    // Without a dot, find returns npos and substr(0, npos) makes the whole text the seconds part.
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Rejects more than three decimals ("1.2345") and a dot with nothing after it ("3."). The cap
    // of kMaxDurationMs / 1000 whole seconds keeps seconds * 1000 + 999 within range.
    if (fraction.size() > 3 || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    const auto seconds = ParseInt(whole, 0, static_cast<int64_t>(kMaxDurationMs / 1000));
    auto millis = fraction.empty() ? std::optional<int64_t>(0) : ParseInt(fraction, 0, 999);
    if (!seconds || !millis)
        return std::nullopt;
    // Pads the fraction to milliseconds by its missing digits. "2.5" gives 5 * 10 * 10 = 500, so
    // 2500 ms; "0.05" gives 50 ms; "10" gives 10000 ms.
    for (size_t i = fraction.size(); i < 3; ++i)
        *millis *= 10;
    return static_cast<uint64_t>(*seconds * 1000 + *millis);
}

// Always returns at least one part: an empty text gives one empty part, and "a,,b" gives "a", "",
// "b". On the last part, at is npos, and substr clamps the huge count to the end of the text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Needs exactly four int32 values, taken in the order given as L,T,R,B; "0,0,10" or "1,2,3,4,5"
// fail.
std::optional<Rect> ParseRect(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 4)
        return std::nullopt;
    int32_t v[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        const auto value =
            ParseInt(parts[i], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!value)
            return std::nullopt;
        v[i] = static_cast<int32_t>(*value);
    }
    return Rect{v[0], v[1], v[2], v[3]};
}

// "MS:VALUE" with VALUE between min and max.
bool ParseTimed(std::string_view text, int64_t min, int64_t max, uint64_t& at, int64_t& value) {
    // Splits at the first colon. The part before it uses ParseTime's range and the part after uses
    // the caller's range. The outputs are written only when both parse, so "1500:-20" gives at
    // 1500 and value -20, while a failure leaves them untouched.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const auto time = ParseTime(text.substr(0, colon));
    const auto parsed = ParseInt(text.substr(colon + 1), min, max);
    if (!time || !parsed)
        return false;
    at = *time;
    value = *parsed;
    return true;
}

// "MS:pos=TEXT,fixed=N,topmost=N,ok" (any of the settings, in any order; OK or Cancel last, OK
// when neither is given).
std::optional<SettingsAnswer> ParseSettings(std::string_view text) {
    // "1000:pos=abc,fixed=1,ok" is accepted. "1000:ok,pos=abc" fails because the button must come
    // last. "1000:" alone is an answer of OK with nothing changed, since ok defaults to true.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    SettingsAnswer answer;
    const auto time = ParseTime(text.substr(0, colon));
    if (!time)
        return std::nullopt;
    answer.at = *time;
    const std::vector<std::string_view> items = Split(text.substr(colon + 1), ',');
    bool closed = false;
    // A repeated setting overwrites the earlier one, so "fixed=1,fixed=2" leaves fixed at 2.
    for (const std::string_view item : items) {
        if (closed)
            return std::nullopt;  // nothing can follow the button that closes the dialog
        if (item == "ok" || item == "cancel") {
            answer.ok = item == "ok";
            closed = true;
        } else if (item.starts_with("pos=")) {
            // The text may be empty but cannot contain a comma, because the items were split on
            // commas.
            answer.position = std::string(item.substr(4));
        } else if (item.starts_with("fixed=")) {
            const auto fixed = ParseInt(item.substr(6), 0, 2);
            if (!fixed)
                return std::nullopt;
            answer.fixed = static_cast<int>(*fixed);
        } else if (item.starts_with("topmost=")) {
            const auto topMost = ParseInt(item.substr(8), 0, 1);
            if (!topMost)
                return std::nullopt;
            answer.topMost = static_cast<int>(*topMost);
        } else if (!(item.empty() && items.size() == 1)) {
            return std::nullopt;
        }
    }
    return answer;
}

// An upper-case ASCII word of at most eight characters, as builds name themselves.
bool ValidTag(std::string_view tag) {
    if (tag.empty() || tag.size() > 8)
        return false;
    for (const char c : tag)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The 0 to 0xFFFF range makes the cast to uint32_t exact; "500:32771" becomes at 500, id 32771.
std::optional<RunOptions::CommandAt> ParseCommand(std::string_view text) {
    uint64_t at = 0;
    int64_t id = 0;
    if (!ParseTimed(text, 0, 0xFFFF, at, id))
        return std::nullopt;
    return RunOptions::CommandAt{at, static_cast<uint32_t>(id)};
}

// DX may be negative. The ±100000 range fits in int32_t, so the cast keeps the value.
std::optional<RunOptions::DragAt> ParseDrag(std::string_view text) {
    uint64_t at = 0;
    int64_t dx = 0;
    if (!ParseTimed(text, -100'000, 100'000, at, dx))
        return std::nullopt;
    return RunOptions::DragAt{at, static_cast<int32_t>(dx)};
}

std::optional<std::string> ParseTag(std::string_view text) {
    return ValidTag(text) ? std::optional<std::string>(text) : std::nullopt;
}

// Only an empty name is refused; the text is kept without checking that the directory exists.
std::optional<std::string> ParseDirectory(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::optional<int32_t> ParseSetting(std::string_view text) {
    const auto value =
        ParseInt(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

std::optional<int32_t> ParseScale(std::string_view text) {
    const auto value = ParseInt(text, 0, 4);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

// The uint32_t maximum, passed as an int64_t bound, admits every seed value.
std::optional<uint32_t> ParseSeed(std::string_view text) {
    const auto value = ParseInt(text, 0, std::numeric_limits<uint32_t>::max());
    return value ? std::optional<uint32_t>(static_cast<uint32_t>(*value)) : std::nullopt;
}

using Options = RunOptions;
using Text = std::string_view;

// Each entry holds the option's name, a description of its value and a lambda that returns false
// when the value is bad. Entries that fill a list carry a trailing true.
const Option<Options> kOptions[] = {
    {"--seconds", "a number of seconds, such as 10 or 2.5",
     [](Options& o, Text v) { return Store(ParseSeconds(v), o.durationMs); }},
    {"--seed", "a number from 0 to 4294967295",
     [](Options& o, Text v) { return Store(ParseSeed(v), o.seed); }},
    {"--foreground", "four integers L,T,R,B",
     [](Options& o, Text v) { return Store(ParseRect(v), o.foreground); }},
    {"--no-foreground", nullptr,
     [](Options& o, Text) {
         // Clears the default editor rectangle, so the run gets no foreground window.
         o.foreground.reset();
         return true;
     }},
    {"--taskbar", "four integers L,T,R,B", [](Options& o, Text v) { return Store(ParseRect(v), o.taskbar); }},
    {"--tag", "an upper-case ASCII word of 1 to 8 letters and digits",
     [](Options& o, Text v) { return Store(ParseTag(v), o.tag); }},
    {"--fixed", "an integer", [](Options& o, Text v) { return Store(ParseSetting(v), o.fixed); }},
    {"--position", "an integer", [](Options& o, Text v) { return Store(ParseSetting(v), o.position); }},
    {"--pattern", "an integer", [](Options& o, Text v) { return Store(ParseSetting(v), o.pattern); }},
    {"--scale", "a factor from 0 to 4", [](Options& o, Text v) { return Store(ParseScale(v), o.scale); }},
    {"--click", "a time in milliseconds", [](Options& o, Text v) { return Append(ParseTime(v), o.clicks); },
     true},
    {"--command", "MS:ID, with ID from 0 to 65535",
     [](Options& o, Text v) { return Append(ParseCommand(v), o.commands); }, true},
    {"--drag", "MS:DX, with DX a number of pixels",
     [](Options& o, Text v) { return Append(ParseDrag(v), o.drags); }, true},
    {"--settings", "MS:pos=TEXT,fixed=0..2,topmost=0|1,ok|cancel",
     [](Options& o, Text v) { return Append(ParseSettings(v), o.settings); }, true},
    {"--frames", "a directory", [](Options& o, Text v) { return Store(ParseDirectory(v), o.framesDir); }},
    {"--dir", "a directory", [](Options& o, Text v) { return Store(ParseDirectory(v), o.dir); }},
};

}  // namespace

// ParseOneFile receives the table, the field that takes the file argument and the message used
// when that argument is missing.
ToolResult<RunOptions> ParseRunOptions(std::span<const std::string> args) {
    return ParseOneFile<Options>(args, kOptions, &Options::file, "no FILE.kq to run");
}

}  // namespace mascot::kqtool
