/*
 * Keeps the newest report text and parses it lazily in Current(). A refused report leaves the
 * previous snapshot in place. Faults become lines that are queued once per kind for TakeFaults().
 */
#include "backends/ipc/ShellReportInbox.h"

#include <utility>

#include "backends/ipc/ShellReport.h"

namespace mascot {
namespace {

// Kinds of fault are told apart by their words: "window 3 ..." and "window 4 ..." are one kind.
constexpr size_t kMaxKinds = 32;

// Drops every digit and keeps at most 80 characters, so "window 3 ..." and "window 12 ..." give
// the same key.
std::string KindOf(const std::string& what) {
    std::string kind;
    for (char c : what)
        if (c < '0' || c > '9')
            kind += c;
    return kind.substr(0, 80);
}

}  // namespace

void ShellReportInbox::Receive(std::string text) {
    // Set before the size check, so an oversized report still counts as heard; any earlier unread
    // report stays unread.
    m_heard = true;
    if (text.size() > kMaxReportBytes) {
        Fault("a report of " + std::to_string(text.size()) + " bytes was dropped unread (more than " +
              std::to_string(kMaxReportBytes) + ")");
        return;
    }
    m_unread = std::move(text);
}

const DesktopSnapshot* ShellReportInbox::Current() {
    if (m_unread) {
        ShellReportResult result = ParseShellReport(*m_unread);
        // Cleared right after parsing so each text is parsed once. A refused report leaves
        // m_snapshot as it was.
        m_unread.reset();
        if (!result.snapshot)
            Fault("a report was ignored: " + result.error);
        else if (!result.error.empty())
            Fault("a report was read in part: " + result.error);
        if (result.snapshot)
            m_snapshot = std::move(result.snapshot);
    }
    return m_snapshot ? &*m_snapshot : nullptr;
}

void ShellReportInbox::Fault(const std::string& what) {
    // Once 32 kinds are known, every later fault is silent, even one of a new kind.
    if (m_saidKinds.size() >= kMaxKinds || !m_saidKinds.insert(KindOf(what)).second)
        return;
    m_faults.push_back(m_source + ": " + what + " (said once)");
}

std::vector<std::string> ShellReportInbox::TakeFaults() {
    return std::exchange(m_faults, {});
}

}  // namespace mascot
