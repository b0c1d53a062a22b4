/*
 * Builds the text of one copy of the KWin script. It checks the bus name and the script name
 * against character rules, then writes them and an optional request, rendered as a JSON object, as
 * three variable lines ahead of the built-in script text.
 */
#include "backends/ipc/KWinScript.h"

#include <algorithm>

namespace mascot {
namespace {

// ":1.42" passes: it has four or more characters and a leading colon. Its dots appear at least
// once, never doubled and at neither end.
bool IsUniqueBusName(std::string_view name) {
    // ":" then elements of letters, digits, "_" and "-", separated by dots (the bus's own rule).
    if (name.size() < 4 || name.size() > 255 || name.front() != ':')
        return false;
    const std::string_view rest = name.substr(1);
    if (rest.find('.') == std::string_view::npos || rest.front() == '.' || rest.back() == '.' ||
        rest.find("..") != std::string_view::npos)
        return false;
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Only letters, digits, '_' and '-' are allowed, up to 128 of them, so no quote or backslash can
// reach the quoted line.
bool IsScriptName(std::string_view name) {
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
    });
}

std::string RequestText(const KWinRequest& request) {
    switch (request.action) {
    case KWinRequest::Action::Focus:
        return R"({"action": "focus", "id": )" + std::to_string(request.id) + "}";
    case KWinRequest::Action::Close:
        return R"({"action": "close", "id": )" + std::to_string(request.id) + "}";
    case KWinRequest::Action::Move:
        // Moving window 7 to (10, -5) yields {"action": "move", "id": 7, "x": 10, "y": -5}.
        return R"({"action": "move", "id": )" + std::to_string(request.id) + ", \"x\": " + std::to_string(request.x) +
               ", \"y\": " + std::to_string(request.y) + "}";
    }
    // Reached only for an action value outside the three enumerators.
    return "null";
}

}  // namespace

std::optional<std::string> KWinScriptCopy(std::string_view busName, std::string_view scriptName,
                                          const std::optional<KWinRequest>& request) {
    // The script numbers windows with 52 bits; a larger number names no window it knows.
    if (!IsUniqueBusName(busName) || !IsScriptName(scriptName) || (request && request->id >= (uint64_t{1} << 53)))
        return std::nullopt;
    std::string text = "var mascotBus = \"" + std::string(busName) + "\";\n";
    text += "var mascotScript = \"" + std::string(scriptName) + "\";\n";
    text += "var mascotRequest = " + (request ? RequestText(*request) : std::string("null")) + ";\n";
    text += KWinScriptText();
    return text;
}

}  // namespace mascot
