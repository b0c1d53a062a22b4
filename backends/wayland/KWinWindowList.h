// KWin's window list, from a script of ours that KWin runs (kwin/mascot-kwin.js).
//
// KWin shows no client where the other windows are; a KWin script sees them all. At start the
// mascot writes a copy of the script that names its own bus name, loads it through KWin's
// scripting interface (org.kde.KWin /Scripting loadScript, then the script's run) and from then
// on receives the desktop as method calls on its own session-bus connection. It unloads the
// script at exit (a close, SIGTERM, the compositor going away). A copy left behind by a mascot
// that was killed calls a name nobody owns; it finds so within seconds and falls silent.
//
//  [X] Every change KWin signals (activation, a window added, removed, moved or resized, a
//      caption, fullscreen, maximise, minimise, virtual desktop, screens) brings a report; nothing
//      polls, and a pass reads the newest report only (ShellReportInbox.h)
//  [X] Reports are taken only from the connection that owns org.kde.KWin; a broken, partial or
//      oversized report is ignored (the last usable desktop stays) and said once on stderr
//  [~] Focus, close and moving the program's own menus and dialogs: KWin offers a script no way to
//      be called, so each request is a one-off copy of the script that carries it out, tells the
//      mascot it is done and is then unloaded (a few milliseconds; these requests are rare)
//  [X] FloatWindowsOf: nothing to do; KWin floats every window
//  [X] The descriptor to watch is the bus connection's
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/wayland/WindowList.h"
#include "backends/ipc/KWinScript.h"
#include "backends/ipc/ShellReportInbox.h"

namespace mascot {

class SessionBus;
struct DBusIncoming;

class KWinWindowList final : public WindowList {
public:
    // Connects to the session bus, loads and runs the script, and waits up to `firstReport` for the
    // desktop it reports. Null and `error` when KWin cannot be reached or refuses the script.
    static std::unique_ptr<KWinWindowList> Start(std::chrono::milliseconds firstReport, std::string& error);
    // Whether KWin owns its name on the session bus (which the choice of backend asks).
    static bool KWinAnswers();
    // Unloads every script of this mascot and removes its copies.
    ~KWinWindowList() override;

    const char* Name() const override { return "KWin"; }
    const DesktopSnapshot* Current() override;
    // KWin reports every change, moves included: nothing to do between passes.
    void NextPass(bool) override {}
    int ChangeFd() const override;
    bool ReadChanges() override;
    bool ChangesPending() const override { return m_more; }
    void Focus(uint64_t id) override;
    void Close(uint64_t id) override;
    void FloatWindowsOf(int64_t) override {}
    void MoveWindow(uint64_t id, int32_t x, int32_t y) override;

private:
    struct LoadedScript {
        std::string path;
        std::chrono::steady_clock::time_point loaded;
    };

    KWinWindowList(std::unique_ptr<SessionBus> bus, std::string kwinOwner, std::string folder);
    // Writes a copy named `name` and has KWin load and run it; false and `error` when that fails.
    bool LoadScript(const std::string& name, const std::optional<KWinRequest>& request, std::string& error);
    void UnloadScript(const std::string& name);
    void Request(const KWinRequest& request);
    // Hands what has arrived to Handle; false once the bus is lost.
    bool Drain();
    bool Handle(const DBusIncoming& message);
    void Say(const std::string& what);
    void SayFaults();

    std::unique_ptr<SessionBus> m_bus;
    std::string m_kwinOwner;  // the unique name of org.kde.KWin's owner: the only sender heard
    std::string m_folder;     // where the copies are written
    std::string m_reporter;   // the name of the reporting script
    std::map<std::string, LoadedScript> m_scripts;
    // Request copies that said they are done, to unload after the dispatch.
    std::vector<std::string> m_finished;
    ShellReportInbox m_inbox{"KWin's script"};
    uint32_t m_requests = 0;
    bool m_more = false;
    bool m_lost = false;
    std::set<std::string> m_said;
};

}  // namespace mascot
