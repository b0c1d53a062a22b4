/*
 * Shared parsing helpers for kqtool commands: strict decimal numbers, container versions capped at
 * the newest layout version, the command line of exactly one file, and replacing a path's
 * extension. ParseOnlyFile runs the generic ParseOptions with an empty option table and
 * CollectFile, then checks the count.
 */
#include "tools/kqtool/Options.h"

#include <charconv>

#include "data/ContainerLayout.h"

namespace mascot::kqtool {

// Ties the "303" written in kVersionTakes to the layout constant, so the build stops when one
// changes without the other.
static_assert(layout::kNewestVersion == 303, "kVersionTakes names the newest version");

// from_chars takes no leading space or '+', and end must reach the end of the text, so "12x"
// fails. Overflow sets ec. With min 1 and max 256, "256" passes and "257" fails.
std::optional<int64_t> ParseInt(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<uint16_t> ParseVersion(std::string_view text) {
    const auto value = ParseInt(text, 0, layout::kNewestVersion);
    // The cast cannot lose bits because ParseInt has already capped the value at kNewestVersion.
    return value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
}

bool CollectFile(Files& files, const std::string& value) {
    files.push_back(value);
    return true;
}

ToolResult<std::string> ParseOnlyFile(std::span<const std::string> args) {
    // With an empty table, every argument that starts with "-" and is longer than one character is
    // an unknown option.
    const auto files = ParseOptions<Files>(args, {}, CollectFile);
    if (!files)
        return Fail(files.Error());
    // Zero files and two or more both give this message.
    if (files->size() != 1)
        return Fail(std::string("expects exactly one FILE"));
    return files->front();
}

// Only a dot after the last '/' counts as an extension: with ".png", "a/b.kq" gives "a/b.png" and
// "dir.v2/file" gives "dir.v2/file.png"; ".rc" becomes ".png", its whole name being taken as the
// extension.
std::string WithExtension(const std::string& path, std::string_view extension) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return path.substr(0, hasExtension ? dot : std::string::npos) + std::string(extension);
}

}  // namespace mascot::kqtool
