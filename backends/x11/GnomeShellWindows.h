// The other windows on GNOME Shell, where the mascot runs through XWayland and the X server sees
// none of the native Wayland windows: the extension of ours (programs/install/gnome-shell/)
// reports them over the session bus, and this source hands its reports to the X11 desktop port.
//
//  [X] Reports arrive as the signal zupo.Mascot.Windows.Report from the owner of org.gnome.Shell
//      (the extension runs inside the shell); a new mascot asks the method Current once. Nothing
//      polls: the bus's descriptor is watched by Qt's loop
//  [X] Every report is another process's text: one that cannot be read is ignored and the last
//      good one kept; each kind of fault is said once on stderr. Of a flood, only the newest
//      report is read, and the loop gets its turn between portions
//  [X] Coordinates: mapped onto the X screen (ReportedDesktop.h, ToScreen)
//  [X] The shell or the bus going away: the X11 window list serves again, said once
//  [~] Signals that another process addresses to the mascot directly are dropped: only what the
//      shell's own connection sends counts
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "backends/x11/ReportedDesktop.h"
#include "backends/x11/WindowSource.h"

class QSocketNotifier;

namespace mascot {

class SessionBus;
struct DBusIncoming;

class GnomeShellWindows final : public QObject, public WindowSource {
public:
    static constexpr char kPath[] = "/zupo/Mascot/Windows";
    static constexpr char kInterface[] = "zupo.Mascot.Windows";

    enum class State { NoShell, NoReport, Reporting };

    // Connects to the session bus when GNOME Shell runs there (null otherwise) and asks the
    // extension for its report; `programName` prefixes what it says on stderr. Needs the
    // QApplication.
    static std::unique_ptr<GnomeShellWindows> Start(const std::string& programName);
    ~GnomeShellWindows() override;

    State Now() const;
    const ReportedDesktop* Current() override;

private:
    GnomeShellWindows(std::unique_ptr<SessionBus> bus, std::string programName);
    bool Subscribe();
    void AskCurrent();
    void OnReadable();
    bool Handle(const DBusIncoming& message);
    void Take(const std::string& text);
    void Lost(const char* why);
    // Says `message` on stderr once per `kind` for the life of the program.
    void SayOnce(unsigned kind, const std::string& message);

    std::unique_ptr<SessionBus> m_bus;
    std::string m_programName;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // The unique name of the shell's connection, the only sender whose reports count.
    std::string m_shell;
    // The newest report not read yet (of a burst, only the last one is read).
    std::optional<std::string> m_pending;
    std::optional<ReportedDesktop> m_current;
    bool m_dispatching = false;
    unsigned m_said = 0;
};

}  // namespace mascot
