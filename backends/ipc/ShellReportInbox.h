// The reports a desktop shell's plug-in of ours sends (ShellReport.h), as they arrive. They are
// another process's messages and may come faster than the mascot looks at them, so:
//
//  - the newest report wins, and it is read (parsed) once, when the desktop is next asked for:
//    a flood of reports costs a copy each, never a parse each;
//  - a report larger than any real desktop's is dropped unread;
//  - a report that cannot be used at all leaves the last usable desktop in place; one that is
//    partly usable is used for what it holds;
//  - each kind of fault is said once, as a line the caller prints on stderr.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/ipc/DesktopSnapshot.h"

namespace mascot {

class ShellReportInbox {
public:
    // Far above a desktop of a thousand windows with long titles.
    static constexpr size_t kMaxReportBytes = size_t{4} << 20;

    // `source` names the sender in the lines said about its faults ("KWin's script").
    explicit ShellReportInbox(std::string source) : m_source(std::move(source)) {}

    // Takes a report's text as the newest.
    void Receive(std::string text);
    // The desktop of the newest usable report; null before the first one.
    const DesktopSnapshot* Current();
    // Whether any report arrived (usable or not).
    bool Heard() const { return m_heard; }
    // The lines to say about faults found since the last call; each kind comes once in the
    // inbox's life.
    std::vector<std::string> TakeFaults();

private:
    void Fault(const std::string& what);

    std::string m_source;
    std::optional<std::string> m_unread;
    std::optional<DesktopSnapshot> m_snapshot;
    bool m_heard = false;
    std::set<std::string> m_saidKinds;
    std::vector<std::string> m_faults;
};

}  // namespace mascot
