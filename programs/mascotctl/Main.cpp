// mascotctl: sends running mascots what other programs may send them (a re-track, a command,
// a close request) and lists them, on the current X11 display. Mascots of every character are
// found alike: by their title and their shared window class, shown or hidden.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ports/Messages.h"
#include "backends/linux/xcb/XcbClient.h"

namespace {

constexpr char kTitle[] = "ZUPO_MASCOT";
constexpr char kClass[] = "ZupoMascot";

void Usage(FILE* out) {
    std::fprintf(out,
                 "Usage: mascotctl [--window ID] COMMAND\n\n"
                 "Commands:\n"
                 "  list          one line per mascot window: id, shown or hidden, x, y, width, height\n"
                 "  track         re-place the mascot on its target now\n"
                 "  command ID    send command ID (32802 closes every mascot, 57665 exits one)\n"
                 "  close         ask the mascot to close (it saves its settings)\n"
                 "  shape         the shape rectangles of the mascot window (x y width height)\n\n"
                 "Without --window every mascot on the display gets the message (shape: the first).\n"
                 "Exit status: 0 done, 1 no mascot or no display, 64 bad command line.\n");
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

void PrintShape(mascot::XcbClient& xcb, xcb_window_t window) {
    xcb_connection_t* conn = xcb.Connection();
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        conn, xcb_shape_get_rectangles(conn, window, XCB_SHAPE_SK_BOUNDING), nullptr);
    if (!reply)
        return;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        std::printf("%d %d %u %u\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    std::free(reply);
}

int Run(mascot::XcbClient& xcb, const std::vector<xcb_window_t>& mascots, const std::string& command,
        uint32_t argument) {
    for (xcb_window_t window : mascots) {
        if (command == "list") {
            const auto rect = xcb.ClientRect(window);
            const bool shown =
                xcb.MapState(window).value_or(XCB_MAP_STATE_UNMAPPED) == XCB_MAP_STATE_VIEWABLE;
            std::printf("0x%08x %s %d %d %d %d\n", window, shown ? "shown" : "hidden", rect ? rect->left : 0,
                        rect ? rect->top : 0, rect ? rect->right - rect->left : 0,
                        rect ? rect->bottom - rect->top : 0);
        } else if (command == "track") {
            xcb.SendClientMessage(window, window, xcb.Atom(mascot::kMascotTrackAtom), {0, 0, 0, 0, 0}, 0);
        } else if (command == "command") {
            xcb.SendClientMessage(window, window, xcb.Atom(mascot::kMascotCommandAtom),
                                  {argument, 0, 0, 0, 0}, 0);
        } else if (command == "close") {
            xcb.SendClientMessage(window, window, xcb.Atom("WM_PROTOCOLS"),
                                  {xcb.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0}, 0);
        } else if (command == "shape") {
            PrintShape(xcb, window);
            break;
        }
    }
    xcb_flush(xcb.Connection());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<uint32_t> only;
    int i = 1;
    if (i < argc && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (i + 1 < argc && std::strcmp(argv[i], "--window") == 0) {
        only = ParseNumber(argv[i + 1]);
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
