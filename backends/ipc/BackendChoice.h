// Which desktop backend the program runs on: the Wayland one on a Wayland session whose
// compositor's window list it can read (sway's, through its IPC socket; KWin's, through a script
// of ours), the X11 one otherwise (also under Wayland, through XWayland). `--backend x11|wayland`
// overrides the choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mascot {

enum class BackendKind { X11, Wayland };

// What the choice depends on, gathered by CurrentSession() (tests make their own).
struct SessionFacts {
    std::string waylandDisplay;  // $WAYLAND_DISPLAY
    std::string swaySocket;      // $SWAYSOCK
    bool waylandBuilt = false;   // this program carries the Wayland backend
    // Whether a sway answers on a socket.
    std::function<bool(const std::string&)> swayAnswers;
    // Whether KWin owns its name (org.kde.KWin) on the session bus; unset where the program has
    // no Wayland backend.
    std::function<bool()> kwinAnswers;
};

// Whose window list the Wayland backend reads.
enum class WindowListKind { None, Sway, KWin };

struct BackendChoice {
    BackendKind backend = BackendKind::X11;
    WindowListKind windowList = WindowListKind::None;
    // Why, in words (for --help): "Wayland: sway's window list answers at ...".
    std::string reason;
    // One line for stderr when a Wayland session is served through X11; may be empty.
    std::string notice;
    // Set when an explicit request cannot be met; the program then ends with status 1.
    std::string error;
};

SessionFacts CurrentSession(bool waylandBuilt);

// `requested` is "", "x11" or "wayland" (TakeBackendOption checked it).
BackendChoice ChooseBackend(std::string_view requested, const SessionFacts& session);

// Takes "--backend NAME" or "--backend=NAME" out of the arguments (wherever it stands), so that the
// rest of the command line is read as before. Returns the name; `error` is set for a missing or
// unknown name, or a second --backend.
std::optional<std::string> TakeBackendOption(int& argc, char** argv, std::string& error);

}  // namespace mascot
