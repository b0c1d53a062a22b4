/*
 * Chooses the X11 or the Wayland backend from the session's environment and a --backend option.
 * CurrentSession gathers the facts and a sway probe; ChooseBackend turns them, with the option's
 * value, into a backend, a window-list source, a reason and possibly an error or a notice.
 * TakeBackendOption is meant to run on the command line first: it strips the option from argv and
 * hands back its value for ChooseBackend.
 */
#include "backends/ipc/BackendChoice.h"

#include <chrono>
#include <cstdlib>

#include "backends/ipc/SwayIpc.h"

namespace mascot {
namespace {

// An unset variable reads as empty, which the choice treats the same as one set to nothing.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

SessionFacts CurrentSession(bool waylandBuilt) {
    SessionFacts facts;
    facts.waylandDisplay = Env("WAYLAND_DISPLAY");
    facts.swaySocket = Env("SWAYSOCK");
    facts.waylandBuilt = waylandBuilt;
    facts.swayAnswers = [](const std::string& path) {
        // Sway counts as there only if its socket answers within one second.
        return SwayIpc::Reachable(path, std::chrono::milliseconds(1000));
    };
    return facts;
}

BackendChoice ChooseBackend(std::string_view requested, const SessionFacts& session) {
    BackendChoice choice;
    const bool onWayland = !session.waylandDisplay.empty();
    // Sway is probed only on a Wayland session with SWAYSOCK set; an absent probe counts as no
    // answer.
    const bool swayThere = onWayland && !session.swaySocket.empty() && session.swayAnswers &&
                           session.swayAnswers(session.swaySocket);
    // KWin is asked only where sway is not there: one compositor serves a session.
    const bool kwinThere = onWayland && !swayThere && session.kwinAnswers && session.kwinAnswers();
    const WindowListKind list = swayThere ? WindowListKind::Sway : kwinThere ? WindowListKind::KWin : WindowListKind::None;
    // "x11" is honoured without looking at the session: the backend is left at its default and no
    // error is set.
    if (requested == "x11") {
        choice.reason = "X11, as --backend x11 asks";
        return choice;
    }
    // An explicit Wayland request keeps the Wayland backend even when it cannot work, and error
    // names the first obstacle in this order: not built, no session, no window list. With SWAYSOCK
    // "/run/s" silent and no KWin the text says "(nothing answers at /run/s)".
    if (requested == "wayland") {
        choice.backend = BackendKind::Wayland;
        choice.windowList = list;
        choice.reason = "Wayland, as --backend wayland asks";
        if (!session.waylandBuilt)
            choice.error = "this program was built without its Wayland backend";
        else if (!onWayland)
            choice.error = "--backend wayland needs a Wayland session, and WAYLAND_DISPLAY is not set";
        else if (list == WindowListKind::None)
            choice.error = "--backend wayland needs a compositor whose window list it can read: sway, with "
                           "SWAYSOCK naming its socket" +
                           std::string(session.swaySocket.empty() ? " (SWAYSOCK is not set)"
                                                                  : " (nothing answers at " + session.swaySocket + ")") +
                           ", or KWin (org.kde.KWin is not on the session bus)";
        return choice;
    }
    // With no request and no WAYLAND_DISPLAY the default backend stands and no notice is given.
    if (!onWayland) {
        choice.reason = "X11: no Wayland session (WAYLAND_DISPLAY is not set)";
        return choice;
    }
    // Wayland is picked on its own only when it is built and a window list was found.
    if (list != WindowListKind::None && session.waylandBuilt) {
        choice.backend = BackendKind::Wayland;
        choice.windowList = list;
        choice.reason = "Wayland: WAYLAND_DISPLAY=" + session.waylandDisplay +
                        (list == WindowListKind::Sway ? " and sway answers at " + session.swaySocket
                                                      : " and KWin answers on the session bus (its window list "
                                                        "comes from a KWin script the mascot loads)");
        return choice;
    }
    // Otherwise, on a Wayland session, XWayland is used and notice tells that only X11 windows
    // will be followed.
    choice.reason = session.waylandBuilt
                        ? "X11 through XWayland: the Wayland compositor offers no window list the Wayland backend can "
                          "read (it knows sway's, through SWAYSOCK, and KWin's, through the session bus); on GNOME "
                          "the shell's extension reports the windows"
                        : "X11 through XWayland: this program was built without its Wayland backend";
    choice.notice = "this Wayland compositor's windows cannot be followed (" +
                    std::string(session.waylandBuilt ? "only sway's and KWin's window lists are known"
                                                     : "built without the Wayland backend") +
                    "): the mascot runs through XWayland and follows only X11 windows";
    return choice;
}

// Both "--backend x11" and "--backend=x11" are taken. Every other argument is moved down to index
// out in order, so the option and its value drop out. On an error it returns at once, before argc
// is updated.
std::optional<std::string> TakeBackendOption(int& argc, char** argv, std::string& error) {
    std::optional<std::string> name;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<std::string_view> value;
        if (arg == "--backend") {
            // A trailing --backend with no value after it is an error.
            if (i + 1 >= argc) {
                error = "--backend takes x11 or wayland";
                return std::nullopt;
            }
            value = argv[++i];
        } else if (arg.starts_with("--backend=")) {
            value = arg.substr(std::string_view("--backend=").size());
        } else {
            argv[out++] = argv[i];
            continue;
        }
        if (*value != "x11" && *value != "wayland") {
            error = "--backend takes x11 or wayland, not '" + std::string(*value) + "'";
            return std::nullopt;
        }
        // Checked after the value, so a bad second value is reported as bad rather than as
        // repeated.
        if (name) {
            error = "--backend is given twice";
            return std::nullopt;
        }
        name = std::string(*value);
    }
    argc = out;
    // out never exceeds the original argc, so this slot exists; "prog --backend wayland -v"
    // becomes "prog -v" with argc 2 and argv[2] null.
    argv[argc] = nullptr;
    return name;
}

}  // namespace mascot
