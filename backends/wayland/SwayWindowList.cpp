#include "backends/wayland/SwayWindowList.h"

#include <cstdio>

#include "backends/ipc/SwayTree.h"

namespace mascot {
namespace {

constexpr char kEvents[] = R"(["window","workspace","shutdown"])";
// How long the last good snapshot stands in for one that could not be read.
constexpr std::chrono::seconds kKeepStale{1};

}  // namespace

SwayWindowList::SwayWindowList(std::string socketPath) : m_ipc(std::move(socketPath)) {
    m_subscribed = m_ipc.Subscribe(kEvents);
    if (!m_subscribed)
        Report("no change events from sway (" + m_ipc.LastError() + "): the window list is read at every pass");
}

void SwayWindowList::Report(const std::string& what) {
    // Once per kind of failure: a compositor that keeps failing must not fill the log.
    if (m_reported.insert(what.substr(0, what.find('('))).second)
        std::fprintf(stderr, "mascot: %s\n", what.c_str());
}

const DesktopSnapshot* SwayWindowList::Current() {
    if (m_snapshot && (!m_stale || m_readThisPass))
        return &*m_snapshot;
    m_readThisPass = true;
    ++m_requests;
    const auto reply = m_ipc.Request(i3ipc::kGetTree);
    SwayTreeResult tree;
    if (reply)
        tree = ParseSwayTree(*reply);
    if (tree.snapshot) {
        m_snapshot = std::move(tree.snapshot);
        m_stale = false;
        m_lastGood = std::chrono::steady_clock::now();
        return &*m_snapshot;
    }
    Report("sway's window list could not be read: " + (reply ? tree.error : m_ipc.LastError()));
    // A passing failure keeps the last picture for a moment; a lasting one empties the desktop.
    if (m_snapshot && std::chrono::steady_clock::now() - m_lastGood < kKeepStale)
        return &*m_snapshot;
    m_snapshot.reset();
    return nullptr;
}

void SwayWindowList::NextPass(bool framesAsked) {
    m_readThisPass = false;
    if (framesAsked || !m_subscribed || m_ipc.EventFd() < 0)
        m_stale = true;
}

bool SwayWindowList::ReadChanges() {
    bool shutdown = false;
    if (m_ipc.ReadEvents(shutdown) > 0)
        m_stale = true;
    if (m_ipc.EventFd() < 0 && m_subscribed) {
        // The event connection broke: try once more; without it every pass reads.
        m_subscribed = m_ipc.Subscribe(kEvents);
    }
    return !shutdown;
}

void SwayWindowList::Command(const std::string& command) {
    ++m_requests;
    const auto reply = m_ipc.Request(i3ipc::kRunCommand, command);
    if (!reply || !SwaySucceeded(*reply))
        Report("sway refused a command: " + command);
    m_stale = true;
}

void SwayWindowList::Focus(uint64_t id) {
    Command("[con_id=" + std::to_string(id) + "] focus");
}

void SwayWindowList::Close(uint64_t id) {
    Command("[con_id=" + std::to_string(id) + "] kill");
}

}  // namespace mascot

namespace mascot {

void SwayWindowList::FloatWindowsOf(int64_t pid) {
    Command("for_window [pid=" + std::to_string(pid) + "] floating enable");
}

void SwayWindowList::MoveWindow(uint64_t id, int32_t x, int32_t y) {
    // A menu has no title bar, as menus have none anywhere.
    Command("[con_id=" + std::to_string(id) + "] border none, move absolute position " + std::to_string(x) + " " +
            std::to_string(y));
}

}  // namespace mascot
