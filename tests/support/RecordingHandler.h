// A window handler that writes down what reached it, with the virtual time, and closes as the
// mascot does: a close destroys the window. For tests of the simulated desktop itself and for
// the other mascots a test puts on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ports/Window.h"
#include "ports/WindowHandler.h"
#include "backends/sim/SimDesktop.h"

namespace mascot::test {

class RecordingHandler : public WindowHandler {
public:
    explicit RecordingHandler(SimDesktop& desktop) : m_desktop(desktop) {}

    std::vector<std::string> calls;
    Window* window = nullptr;
    std::function<void(uint32_t)> onTimer;
    std::function<void()> onRButton;

    void Note(const std::string& what) { calls.push_back(std::to_string(m_desktop.Now()) + " " + what); }

    void OnPaint() override { Note("paint"); }
    void OnTimer(uint32_t id) override {
        Note("timer " + std::to_string(id));
        if (onTimer)
            onTimer(id);
    }
    void OnLButtonDown(Point p) override { Note("down " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void OnLButtonDblClk(Point) override { Note("dblclk"); }
    void OnMouseMove(Point) override { Note("move"); }
    void OnLButtonUp(Point) override { Note("up"); }
    void OnRButtonDown(Point) override {
        Note("rdown");
        if (onRButton)
            onRButton();
    }
    void OnCommand(uint32_t id) override { Note("command " + std::to_string(id)); }
    void OnClose() override {
        Note("close");
        window->Destroy();
    }
    bool OnQueryEndSession() override {
        Note("query");
        return true;
    }
    void OnEndSession(bool ending) override { Note(ending ? "end" : "end-cancelled"); }
    void OnMascotTrack() override { Note("track"); }

private:
    SimDesktop& m_desktop;
};

}  // namespace mascot::test
