/*
 * Tests whether an X11 display can be used: DISPLAY must be set and a connection to it must open.
 * The test connection is closed at once, and the result comes back as a DisplayCheck holding the
 * usable flag, the screen number and a message; a usable check under Wayland still carries a note.
 */
#include "backends/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace mascot {
namespace {

// An empty value counts as unset.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool UnderWayland() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return IsSet("WAYLAND_DISPLAY") || (session && std::string(session) == "wayland");
}

}  // namespace

DisplayCheck CheckX11Display(const std::string& program) {
    DisplayCheck check;
    if (!IsSet("DISPLAY")) {
        check.message = program + ": needs an X11 display, and DISPLAY is not set" +
                        (UnderWayland() ? " (under Wayland, XWayland provides one)" : "");
        return check;
    }
    int screen = 0;
    // The connection is closed even when it failed, so no test ever leaks one.
    xcb_connection_t* conn = xcb_connect(nullptr, &screen);
    const bool failed = xcb_connection_has_error(conn) != 0;
    xcb_disconnect(conn);
    if (failed) {
        check.message = program + ": needs an X11 display, and cannot open DISPLAY=" + std::getenv("DISPLAY");
        return check;
    }
    check.usable = true;
    check.screen = screen;
    // The message here is a note, not an error: usable stays true.
    if (UnderWayland())
        check.message = program + ": running through XWayland: only X11 windows can be followed";
    return check;
}

}  // namespace mascot
