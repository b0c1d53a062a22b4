// virtual-pointer WIDTH HEIGHT: gives a headless compositor's seat a pointer, so that its clients
// get pointer events for the cursor that `swaymsg seat seat0 cursor set|press|release` drives. A
// headless sway has no input devices: without one its seat offers clients no pointer at all. The
// program makes a virtual pointer (the wlr virtual-pointer protocol, whose interface tables are
// written here from its documentation: no Debian package ships its description) and keeps it until
// it is ended. It also moves and presses that pointer itself, for what the seat's commands do not
// do (sway 1.7 sends clients no motion for them while a button is held, so a drag needs a device):
// each line on standard input is "move X Y" (layout pixels of a layout WIDTH x HEIGHT), "press" or
// "release" (the left button). On KWin it drives KWin's fake input device instead, where
// "press BUTTON" and "release BUTTON" name another button by its code.
#include <wayland-client.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
extern const wl_interface zwlr_virtual_pointer_manager_v1_interface;
extern const wl_interface zwlr_virtual_pointer_v1_interface;
extern const wl_interface org_kde_kwin_fake_input_interface;
}

namespace {

const wl_interface* const kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* const kCreateTypes[] = {&wl_seat_interface, &zwlr_virtual_pointer_v1_interface};
const wl_interface* const kCreateWithOutputTypes[] = {&wl_seat_interface, &wl_output_interface,
                                                      &zwlr_virtual_pointer_v1_interface};

// Requests in the protocol's order (their opcodes).
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", const_cast<const wl_interface**>(kCreateTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
    {"create_virtual_pointer_with_output", "2?o?on", const_cast<const wl_interface**>(kCreateWithOutputTypes)},
};
const wl_message kPointerRequests[] = {
    {"motion", "uff", const_cast<const wl_interface**>(kNoTypes)},
    {"motion_absolute", "uuuuu", const_cast<const wl_interface**>(kNoTypes)},
    {"button", "uuu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis", "uuf", const_cast<const wl_interface**>(kNoTypes)},
    {"frame", "", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_source", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_stop", "uu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_discrete", "uufi", const_cast<const wl_interface**>(kNoTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};

// KWin has no wlr virtual pointers; its fake input device (org_kde_kwin_fake_input, version 4,
// written here from its documentation as well) does the same where the compositor lets the
// program use it (the tests' KWin runs without its permission checks).
const wl_message kFakeInputRequests[] = {
    {"authenticate", "ss", const_cast<const wl_interface**>(kNoTypes)},
    {"pointer_motion", "ff", const_cast<const wl_interface**>(kNoTypes)},
    {"button", "uu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis", "uf", const_cast<const wl_interface**>(kNoTypes)},
    {"touch_down", "2uff", const_cast<const wl_interface**>(kNoTypes)},
    {"touch_motion", "2uff", const_cast<const wl_interface**>(kNoTypes)},
    {"touch_up", "2u", const_cast<const wl_interface**>(kNoTypes)},
    {"touch_cancel", "2", const_cast<const wl_interface**>(kNoTypes)},
    {"touch_frame", "2", const_cast<const wl_interface**>(kNoTypes)},
    {"pointer_motion_absolute", "3ff", const_cast<const wl_interface**>(kNoTypes)},
    {"keyboard_key", "4uu", const_cast<const wl_interface**>(kNoTypes)},
};

wl_seat* g_seat = nullptr;
wl_proxy* g_manager = nullptr;
wl_proxy* g_fakeInput = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0 && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        g_fakeInput = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

extern "C" {
const wl_interface zwlr_virtual_pointer_manager_v1_interface = {
    "zwlr_virtual_pointer_manager_v1", 2, 3, kManagerRequests, 0, nullptr};
const wl_interface zwlr_virtual_pointer_v1_interface = {"zwlr_virtual_pointer_v1", 2, 9, kPointerRequests, 0, nullptr};
const wl_interface org_kde_kwin_fake_input_interface = {"org_kde_kwin_fake_input", 4, 11, kFakeInputRequests, 0,
                                                        nullptr};
}

// Sends one command line to KWin's fake input device; false for a line it does not know. The
// button is the left one, or the one named by its code ("press 273" for the right one).
bool FakeInputCommand(wl_proxy* input, const std::string& line) {
    unsigned x = 0, y = 0, button = 0x110;
    if (std::sscanf(line.c_str(), "move %u %u", &x, &y) == 2)
        wl_proxy_marshal_flags(input, 9, nullptr, wl_proxy_get_version(input), 0, wl_fixed_from_int(static_cast<int>(x)),
                               wl_fixed_from_int(static_cast<int>(y)));
    else if (line.rfind("press", 0) == 0 || line.rfind("release", 0) == 0) {
        std::sscanf(line.c_str(), "%*s %u", &button);
        wl_proxy_marshal_flags(input, 2, nullptr, wl_proxy_get_version(input), 0, button,
                               line.rfind("press", 0) == 0 ? 1u : 0u);
    } else
        return false;
    return true;
}

// Sends one command line; false for a line it does not know.
bool Command(wl_proxy* pointer, const std::string& line, uint32_t width, uint32_t height) {
    static uint32_t time = 0;
    time += 10;
    unsigned x = 0, y = 0;
    if (std::sscanf(line.c_str(), "move %u %u", &x, &y) == 2)
        wl_proxy_marshal_flags(pointer, 1, nullptr, wl_proxy_get_version(pointer), 0, time, x, y, width, height);
    else if (line == "press" || line == "release")
        wl_proxy_marshal_flags(pointer, 2, nullptr, wl_proxy_get_version(pointer), 0, time, 0x110u,
                               line == "press" ? 1u : 0u);
    else
        return false;
    wl_proxy_marshal_flags(pointer, 4, nullptr, wl_proxy_get_version(pointer), 0);  // frame
    return true;
}

int main(int argc, char** argv) {
    const uint32_t width = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1280;
    const uint32_t height = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 800;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-pointer: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {&Global, &GlobalRemove};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    wl_proxy* pointer = nullptr;
    if (g_manager && g_seat) {
        pointer = wl_proxy_marshal_flags(g_manager, 0, &zwlr_virtual_pointer_v1_interface,
                                         wl_proxy_get_version(g_manager), 0, g_seat, nullptr);
    } else if (g_fakeInput) {
        wl_proxy_marshal_flags(g_fakeInput, 0, nullptr, wl_proxy_get_version(g_fakeInput), 0, "virtual-pointer",
                               "the tests' pointer");
    } else {
        std::fprintf(stderr, "virtual-pointer: the compositor has no virtual pointers or no seat\n");
        return 1;
    }
    if ((!pointer && !g_fakeInput) || wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // Kept until the test ends it; commands come on standard input.
    std::string pending;
    bool input = true;
    for (;;) {
        wl_display_flush(display);
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, input ? 2 : 1, -1) < 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            if (wl_display_dispatch(display) < 0)
                return 0;
        if (input && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof(buffer));
            if (n <= 0) {
                input = false;
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                if (!(pointer ? Command(pointer, pending.substr(0, end), width, height)
                              : FakeInputCommand(g_fakeInput, pending.substr(0, end))))
                    std::fprintf(stderr, "virtual-pointer: unknown command '%s'\n", pending.substr(0, end).c_str());
        }
    }
}
