// Whether the program can run here: it needs an X11 display. Under Wayland it runs through
// XWayland, where only the windows of X11 programs can be seen and followed.
#pragma once

#include <string>

namespace mascot {

struct DisplayCheck {
    bool usable = false;
    // One line for stderr: why the program cannot run, or the XWayland notice; may be empty.
    std::string message;
    // The default screen of the display.
    int screen = 0;
};

// Opens and closes a connection to $DISPLAY to see that it works (Qt would abort with a core
// dump otherwise). `program` names the program in the message.
DisplayCheck CheckX11Display(const std::string& program);

}  // namespace mascot
