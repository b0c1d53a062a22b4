// The copies of the KWin script (kwin/mascot-kwin.js, built into the program) that a mascot
// loads into KWin: the script's text with three lines in front of it, naming the mascot's bus name,
// the name the copy is loaded under, and what the copy is to do (report the desktop, or carry
// out one request on one window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mascot {

// The script as it was built into the program.
std::string_view KWinScriptText();

// One request on a window that KWin alone can carry out.
struct KWinRequest {
    enum class Action { Focus, Close, Move };
    Action action = Action::Focus;
    uint64_t id = 0;  // the window's number in the reports
    int32_t x = 0;    // where a move puts the window's frame
    int32_t y = 0;
};

// Where the script calls back: the object and interface on the mascot's own connection.
inline constexpr char kKWinCallbackPath[] = "/org/mascotproject/mascot";
inline constexpr char kKWinCallbackInterface[] = "org.mascotproject.mascot.KWin";

// The text of a copy for the mascot at `busName` (a unique name, ":1.42"), loaded as
// `scriptName`; with a request, the copy carries it out instead of reporting. Nothing for a name
// that is not what the bus and KWin accept, so that no text ever reaches the script unquoted.
std::optional<std::string> KWinScriptCopy(std::string_view busName, std::string_view scriptName,
                                          const std::optional<KWinRequest>& request);

}  // namespace mascot
