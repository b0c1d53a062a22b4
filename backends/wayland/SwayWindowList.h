// sway's window list, through its IPC socket.
//
//  [X] One GET_TREE answers every query of a pass (outputs, work areas and windows are all in it)
//  [X] window and workspace events mark the snapshot stale, so a pass asks nothing while nothing
//      changed
//  [~] sway 1.7 reports no event when a floating window is moved or any window resized, and has
//      no output event: a pass that asked for a window's frame reads the tree again the next time
//      (while the mascot follows a window, one request a pass); a resting mascot with no window in
//      focus asks nothing
//  [X] A broken or refused reply: one line on stderr per kind of failure, the last good snapshot
//      is kept for a second, then the desktop counts as empty (the mascot hides)
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "backends/wayland/WindowList.h"
#include "backends/ipc/SwayIpc.h"

namespace mascot {

class SwayWindowList final : public WindowList {
public:
    // `socketPath` is $SWAYSOCK. Subscribes to the events at once; without them every pass reads.
    explicit SwayWindowList(std::string socketPath);

    const char* Name() const override { return "sway"; }
    const DesktopSnapshot* Current() override;
    void NextPass(bool framesAsked) override;
    int ChangeFd() const override { return m_ipc.EventFd(); }
    bool ReadChanges() override;
    // Each event read is a whole message; none is left behind.
    bool ChangesPending() const override { return false; }
    void Focus(uint64_t id) override;
    void Close(uint64_t id) override;
    // A rule of the session: every window of the process floats, the moment it appears.
    void FloatWindowsOf(int64_t pid) override;
    void MoveWindow(uint64_t id, int32_t x, int32_t y) override;

    // Requests made so far (GET_TREE and commands), for the benchmarks and tests.
    uint64_t Requests() const { return m_requests; }

private:
    void Report(const std::string& what);
    void Command(const std::string& command);

    SwayIpc m_ipc;
    std::optional<DesktopSnapshot> m_snapshot;
    bool m_stale = true;
    bool m_readThisPass = false;
    bool m_subscribed = false;
    std::chrono::steady_clock::time_point m_lastGood;
    std::set<std::string> m_reported;
    uint64_t m_requests = 0;
};

}  // namespace mascot
