// The program's one message loop.
#pragma once

namespace mascot {

class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Delivers timers, input, posted messages and messages from other processes to the windows'
    // handlers until the main window is destroyed. Also delivers the end-of-session query and
    // notice. Returns the process exit code.
    //
    // The main window may be destroyed inside a nested loop (WindowHandler.h): the nested loops
    // then end, the handler that ran them returns, and Run returns after it, so the program
    // closes as it does from the outer loop (the settings are saved). Messages still queued for
    // the window are dropped; nothing reaches a destroyed window.
    virtual int Run() = 0;
};

}  // namespace mascot
