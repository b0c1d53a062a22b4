// The command line of every kqtool command, parsed the same way: a table of options, each with
// its name, what value it takes (described for the message when the value is wrong) and what it
// does to the command's arguments; everything that does not start with "-" is positional.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/ToolResult.h"

namespace mascot::kqtool {

template <typename Args>
struct Option {
    std::string_view name;
    // What the value must be, for the message; null for a switch that takes no value.
    const char* takes;
    // Applies the value (empty for a switch); false when the value is wrong.
    bool (*apply)(Args& args, std::string_view value);
    // Whether the option may be given more than once.
    bool repeatable = false;
};

// A whole decimal number between `min` and `max`, nothing else around it.
std::optional<int64_t> ParseInt(std::string_view text, int64_t min, int64_t max);
// A container version: 0 to the newest this program reads.
std::optional<uint16_t> ParseVersion(std::string_view text);
// The text that says what ParseVersion takes.
inline constexpr const char* kVersionTakes = "a container version from 0 to 303";

// Stores a parsed value; false, leaving `to` alone, when there is none.
template <typename T, typename U>
bool Store(const std::optional<T>& value, U& to) {
    if (!value)
        return false;
    to = static_cast<U>(*value);
    return true;
}

// Appends a parsed value; false when there is none.
template <typename T>
bool Append(const std::optional<T>& value, std::vector<T>& to) {
    if (!value)
        return false;
    to.push_back(*value);
    return true;
}

// Parses `args` (the arguments after the command's name) into `parsed`: options through
// `table`, the rest handed to `positional`, which returns false for one too many. The message
// names the argument that is wrong.
template <typename Args, typename Positional>
ToolResult<Args> ParseOptions(std::span<const std::string> args, std::span<const Option<Args>> table,
                              Positional positional, Args parsed = {}) {
    std::vector<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("-") || arg.size() == 1) {
            if (!positional(parsed, arg))
                return "unexpected argument '" + arg + "'";
            continue;
        }
        const Option<Args>* option = nullptr;
        for (const Option<Args>& candidate : table)
            option = candidate.name == arg ? &candidate : option;
        if (!option)
            return "unknown option '" + arg + "'";
        if (!option->repeatable) {
            for (const std::string_view name : seen)
                if (name == option->name)
                    return arg + " given twice";
            seen.push_back(option->name);
        }
        if (option->takes && i + 1 >= args.size())
            return arg + " needs a value";
        const std::string_view value = option->takes ? std::string_view(args[++i]) : std::string_view();
        if (!option->apply(parsed, value))
            return arg + " takes " + option->takes;
    }
    return parsed;
}

// For commands of exactly one file, kept in the member `file`: a second file is an unexpected
// argument, and none gives the message `missing`.
template <typename Args>
ToolResult<Args> ParseOneFile(std::span<const std::string> args, std::span<const Option<Args>> table,
                              std::string Args::*file, const char* missing) {
    auto parsed = ParseOptions<Args>(args, table, [file](Args& into, const std::string& value) {
        if (!(into.*file).empty())
            return false;
        into.*file = value;
        return true;
    });
    if (parsed && ((*parsed).*file).empty())
        return std::string(missing);
    return parsed;
}

// For commands whose arguments are only files: collects them all; the command counts them.
using Files = std::vector<std::string>;
bool CollectFile(Files& files, const std::string& value);

// For commands of one FILE and no options: the file, or why the arguments are not that.
ToolResult<std::string> ParseOnlyFile(std::span<const std::string> args);

// The path with its extension (after the last '/') replaced by `extension`, or added.
std::string WithExtension(const std::string& path, std::string_view extension);

}  // namespace mascot::kqtool
