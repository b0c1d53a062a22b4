// mascotctl: sends running mascots what other programs may send them (a re-track, a command,
// a close request) and lists them, on the current X11 display, or on a Wayland session through the
// registry of running mascots (backends/ipc/RegistryControl.h). Mascots of every character are
// found alike: by their title and their shared window class, shown or hidden.
#include <limits.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/xcb/XcbClient.h"
#include "backends/ipc/RegistryControl.h"
#include "ports/Messages.h"
#include "ui/ContextMenu.h"

namespace {

constexpr char kTitle[] = "ZUPO_MASCOT";
constexpr char kClass[] = "ZupoMascot";

void Usage(FILE* out) {
    std::fprintf(out,
                 "Usage: mascotctl [--window ID] COMMAND\n\n"
                 "Commands:\n"
                 "  list          one line per mascot window: id, shown or hidden, x, y, width, height,\n"
                 "                and its program (- when it runs on another machine or is unknown)\n"
                 "  track         re-place the mascot on its target now\n"
                 "  command ID    send command ID: 32780 random pattern, 32781 to 32796 pattern 1 to 16,\n"
                 "                32800 settings, 32802 close every mascot, 57664 about, 57665 exit\n"
                 "  close         ask the mascot to close (it saves its settings)\n"
                 "  shape         the shape rectangles of the mascot window (x y width height)\n\n"
                 "Without --window every mascot on the display gets the message (shape: the first).\n"
                 "Exit status: 0 done, 1 no mascot or no display, 64 bad command line or unknown command.\n");
}

// The commands a mascot window carries out: its menu's and close-all. Anything else would reach
// the mascots and do nothing, so it is refused here, where the sender can still learn of it.
bool IsMascotCommand(uint32_t id) {
    return (id >= mascot::ID_PATTERN_RANDOM && id <= mascot::ID_PATTERN_LAST) || id == mascot::ID_SETTINGS ||
           id == mascot::ID_CLOSE_ALL || id == mascot::ID_APP_ABOUT || id == mascot::ID_APP_EXIT;
}

std::optional<uint64_t> ParseId(const char* text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0')
        return std::nullopt;
    return static_cast<uint64_t>(value);
}

std::optional<uint32_t> ParseNumber(const char* text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value > 0xFFFFFFFFul)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

bool IsMascot(mascot::XcbClient& xcb, xcb_window_t window) {
    const auto cls = xcb.WmClass(window);
    if (!cls || cls->second != kClass)
        return false;
    const auto name = xcb.GetText(window, XCB_ATOM_WM_NAME, 64);
    return name && std::string(name->bytes.begin(), name->bytes.end()) == kTitle;
}

// The program a window belongs to, as its process's executable names it: through _NET_WM_PID,
// which means something only when WM_CLIENT_MACHINE names this machine. "-" when either is
// missing or the process cannot be looked at.
std::string ProgramOf(mascot::XcbClient& xcb, xcb_window_t window) {
    char host[HOST_NAME_MAX + 1] = {};
    const auto machine = xcb.GetText(window, XCB_ATOM_WM_CLIENT_MACHINE, HOST_NAME_MAX);
    if (::gethostname(host, sizeof host - 1) != 0 || !machine ||
        std::string(machine->bytes.begin(), machine->bytes.end()) != host)
        return "-";
    const auto pid = xcb.GetWords(window, xcb.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    if (!pid || pid->empty() || (*pid)[0] == 0 || (*pid)[0] > static_cast<uint32_t>(INT_MAX))
        return "-";
    const std::string proc = "/proc/" + std::to_string((*pid)[0]);
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink((proc + "/exe").c_str(), path, sizeof path - 1);
    std::string name;
    if (length > 0) {
        name.assign(path, static_cast<size_t>(length));
        // A program replaced while it runs (a rebuild) still names its old file.
        constexpr std::string_view kDeleted = " (deleted)";
        if (name.ends_with(kDeleted))
            name.resize(name.size() - kDeleted.size());
        name = name.substr(name.rfind('/') + 1);
    } else if (FILE* comm = std::fopen((proc + "/comm").c_str(), "r")) {
        // Another user's process: its name as the kernel keeps it (at most 15 bytes).
        char line[64] = {};
        if (std::fgets(line, sizeof line, comm))
            name = std::string(line, std::strcspn(line, "\n"));
        std::fclose(comm);
    }
    // One word, so that the line stays easy to split.
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            c = '_';
    return name.empty() ? "-" : name;
}

// Says on stderr why `window` did not get what was asked of it.
void ReportFailure(xcb_window_t window, const mascot::XcbError& error) {
    if (error.NoSuchWindow())
        std::fprintf(stderr, "mascotctl: the mascot window 0x%08x has gone\n", window);
    else
        std::fprintf(stderr, "mascotctl: the X server refused the request about 0x%08x: %s\n", window,
                     error.Describe().c_str());
}

bool PrintShape(mascot::XcbClient& xcb, xcb_window_t window) {
    xcb_connection_t* conn = xcb.Connection();
    const auto reply = xcb.Ask(xcb_shape_get_rectangles_reply,
                               xcb_shape_get_rectangles(conn, window, XCB_SHAPE_SK_BOUNDING));
    if (!reply) {
        ReportFailure(window, reply.Error());
        return false;
    }
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        std::printf("%d %d %u %u\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return true;
}

// The message `command` asks for, sent checked to `window`.
xcb_void_cookie_t SendMessage(mascot::XcbClient& xcb, xcb_window_t window, const std::string& command,
                              uint32_t argument) {
    if (command == "track")
        return xcb.SendClientMessage(window, window, xcb.Atom(mascot::kMascotTrackAtom), {0, 0, 0, 0, 0}, 0);
    if (command == "command")
        return xcb.SendClientMessage(window, window, xcb.Atom(mascot::kMascotCommandAtom),
                                     {argument, 0, 0, 0, 0}, 0);
    return xcb.SendClientMessage(window, window, xcb.Atom("WM_PROTOCOLS"),
                                 {xcb.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0}, 0);
}

void List(mascot::XcbClient& xcb, const std::vector<xcb_window_t>& mascots) {
    for (xcb_window_t window : mascots) {
        const auto rect = xcb.ClientRect(window);
        const bool shown = xcb.MapState(window).value_or(XCB_MAP_STATE_UNMAPPED) == XCB_MAP_STATE_VIEWABLE;
        std::printf("0x%08x %s %d %d %d %d %s\n", window, shown ? "shown" : "hidden", rect ? rect->left : 0,
                    rect ? rect->top : 0, rect ? rect->right - rect->left : 0,
                    rect ? rect->bottom - rect->top : 0, ProgramOf(xcb, window).c_str());
    }
}

// Sends the message to every mascot; status 1 when none got it (each one that had gone
// meanwhile is named on stderr). Every message is sent before the first check waits, so the
// whole batch costs one round trip.
int Send(mascot::XcbClient& xcb, const std::vector<xcb_window_t>& mascots, const std::string& command,
         uint32_t argument) {
    std::vector<xcb_void_cookie_t> sent;
    for (xcb_window_t window : mascots)
        sent.push_back(SendMessage(xcb, window, command, argument));
    size_t reached = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (const auto error = xcb.Check(sent[i]))
            ReportFailure(mascots[i], *error);
        else
            ++reached;
    }
    return reached > 0 ? 0 : 1;
}

int Run(mascot::XcbClient& xcb, const std::vector<xcb_window_t>& mascots, const std::string& command,
        uint32_t argument) {
    if (command == "shape")
        return PrintShape(xcb, mascots.front()) ? 0 : 1;
    if (command != "list")
        return Send(xcb, mascots, command, argument);
    List(xcb, mascots);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<uint64_t> only;
    int i = 1;
    if (i < argc && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (i + 1 < argc && std::strcmp(argv[i], "--window") == 0) {
        only = ParseId(argv[i + 1]);
        if (!only) {
            Usage(stderr);
            return 64;
        }
        i += 2;
    }
    const std::string command = i < argc ? argv[i] : "";
    std::optional<uint32_t> argument = 0;
    const bool known = command == "list" || command == "track" || command == "command" ||
                       command == "close" || command == "shape";
    if (command == "command")
        argument = i + 1 < argc ? ParseNumber(argv[i + 1]) : std::nullopt;
    const int expected = command == "command" ? 2 : 1;
    if (!known || !argument || argc - i != expected) {
        Usage(stderr);
        return 64;
    }
    if (command == "command" && !IsMascotCommand(*argument)) {
        std::fprintf(stderr,
                     "mascotctl: no mascot knows command %u (run 'mascotctl --help' for the commands "
                     "they know)\n",
                     *argument);
        return 64;
    }

    // A Wayland session's mascots are in the registry; an X11 display's (also XWayland's) are
    // found through X.
    if (std::getenv("WAYLAND_DISPLAY") || !std::getenv("DISPLAY"))
        if (const auto status = mascot::RegistryControl(only, command, *argument))
            return *status;
    int screen = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "mascotctl: cannot open the X11 display\n");
        xcb_disconnect(conn);
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int s = 0; s < screen && it.rem > 1; ++s)
        xcb_screen_next(&it);
    mascot::XcbClient xcb(conn, it.data->root);
    std::vector<xcb_window_t> mascots;
    for (xcb_window_t window : xcb.TopLevelsTopDown())
        if ((!only || window == *only) && IsMascot(xcb, window))
            mascots.push_back(window);
    int status = 0;
    if (mascots.empty()) {
        std::fprintf(stderr, "mascotctl: no mascot window%s\n", only ? " with that id" : "");
        status = 1;
    } else {
        status = Run(xcb, mascots, command, *argument);
    }
    xcb_disconnect(conn);
    return status;
}
