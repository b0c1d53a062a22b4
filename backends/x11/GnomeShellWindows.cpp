/*
 * Follows the other windows as a GNOME Shell extension reports them over the session bus. Start
 * connects and checks that the shell's name has an owner. Subscribe records that owner's unique
 * name, adds match rules for Report and for the shell's NameOwnerChanged, and watches the bus
 * descriptor, and AskCurrent then fetches a first report. Each OnReadable turn dispatches messages
 * through Handle, which only keeps the newest acceptable report text; Take then parses it, maps it
 * onto the X screen and replaces m_current. Lost drops the bus and the report, after which Now
 * says NoShell.
 */
#include "backends/x11/GnomeShellWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <variant>

#include "backends/linux/dbus/SessionBus.h"
#include "backends/ipc/ShellReport.h"

namespace mascot {
namespace {

constexpr char kShellName[] = "org.gnome.Shell";
constexpr char kBusName[] = "org.freedesktop.DBus";
// How long a starting mascot waits for the shell's first answer, at most.
constexpr int kCallTimeoutMs = 2000;
// Messages read per turn of the loop; a flood is read in portions with the loop's other work
// between them.
constexpr size_t kMessagesPerTurn = 64;
// A report of a desktop with a few hundred windows is some tens of kilobytes; anything far
// beyond is not a report.
constexpr size_t kMaxReportBytes = size_t{4} << 20;

// The kinds of trouble said once each.
enum : unsigned {
    // Each kind is its own bit, so m_said can record all of them at once.
    kSaidUnreadable = 1u << 0,
    kSaidPartly = 1u << 1,
    kSaidScale = 1u << 2,
    kSaidGone = 1u << 3,
    kSaidArguments = 1u << 4,
    kSaidHuge = 1u << 5,
    kSaidForeign = 1u << 6,
};

// Null when the message has fewer arguments or the one at `index` is not a string.
const std::string* TextArg(const DBusIncoming& message, size_t index) {
    return index < message.args.size() ? std::get_if<std::string>(&message.args[index]) : nullptr;
}

}  // namespace

std::unique_ptr<GnomeShellWindows> GnomeShellWindows::Start(const std::string& programName) {
    std::string error;
    std::unique_ptr<SessionBus> bus = SessionBus::Connect(error);
    // Without a session bus, or with no owner of the shell's name, there is no source at all.
    if (!bus || !bus->NameHasOwner(kShellName))
        return nullptr;
    std::unique_ptr<GnomeShellWindows> source(new GnomeShellWindows(std::move(bus), programName));
    if (!source->Subscribe())
        return nullptr;
    // Subscribing first means a report signalled while Current is pending is already matched and
    // waits in the queue.
    source->AskCurrent();
    return source;
}

GnomeShellWindows::GnomeShellWindows(std::unique_ptr<SessionBus> bus, std::string programName)
    : m_bus(std::move(bus)), m_programName(std::move(programName)) {}

GnomeShellWindows::~GnomeShellWindows() = default;

bool GnomeShellWindows::Subscribe() {
    std::string error;
    // The shell's unique name: reports from any other connection are not the shell's.
    const auto owner = m_bus->Call(kBusName, "/org/freedesktop/DBus", kBusName, "GetNameOwner",
                                   {std::string(kShellName)}, kCallTimeoutMs, error);
    // The reply must hold at least one value and the first must be a string, or subscribing fails.
    const std::string* name = owner && !owner->empty() ? std::get_if<std::string>(&owner->front()) : nullptr;
    if (!name)
        return false;
    m_shell = *name;
    const std::string reports = std::string("type='signal',sender='") + kShellName + "',path='" + kPath +
                                "',interface='" + kInterface + "',member='Report'";
    // arg0 limits NameOwnerChanged to the shell's name; Handle still checks it.
    const std::string owners = std::string("type='signal',sender='") + kBusName + "',interface='" + kBusName +
                               "',member='NameOwnerChanged',arg0='" + kShellName + "'";
    if (!m_bus->AddMatch(reports, error) || !m_bus->AddMatch(owners, error))
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_bus->Fd(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    return true;
}

void GnomeShellWindows::AskCurrent() {
    std::string error;
    const auto reply = m_bus->Call(kShellName, kPath, kInterface, "Current", {}, kCallTimeoutMs, error);
    // No answer: the extension is not running (yet); its first signal makes the source report.
    if (reply && !reply->empty()) {
        if (const std::string* text = std::get_if<std::string>(&reply->front()))
            Take(*text);
        else
            SayOnce(kSaidArguments, "the extension's answer carries no text");
    }
    // What arrived while the call waited sits in the connection's queue, which the descriptor
    // no longer shows.
    QTimer::singleShot(0, this, [this] { OnReadable(); });
}

// NoShell after Lost has dropped the bus; NoReport until a usable report is taken, and again after
// the shell's owner changes.
GnomeShellWindows::State GnomeShellWindows::Now() const {
    if (!m_bus)
        return State::NoShell;
    return m_current ? State::Reporting : State::NoReport;
}

const ReportedDesktop* GnomeShellWindows::Current() {
    return m_current ? &*m_current : nullptr;
}

void GnomeShellWindows::OnReadable() {
    // m_dispatching keeps a second call from starting while a dispatch is still under way.
    if (!m_bus || m_dispatching)
        return;
    m_dispatching = true;
    bool more = false;
    // At most kMessagesPerTurn messages are read; `more` is set when some remain, and a false
    // return is taken as the connection being gone.
    const bool alive = m_bus->Dispatch([this](const DBusIncoming& message) { return Handle(message); }, &more,
                                       kMessagesPerTurn);
    m_dispatching = false;
    // Parsing runs once per turn, after the dispatch, so of several reports in one portion only
    // the last one stored is parsed.
    if (m_pending) {
        const std::string text = std::move(*m_pending);
        m_pending.reset();
        Take(text);
    }
    if (!alive) {
        Lost("the session bus went away");
        return;
    }
    // The rest is read on a zero-delay timer, so the loop's other events run between portions.
    if (more)
        QTimer::singleShot(0, this, [this] { OnReadable(); });
}

bool GnomeShellWindows::Handle(const DBusIncoming& message) {
    // Every signal returns true to Dispatch, used or not; any other kind of message returns false.
    if (message.kind != DBusIncoming::Kind::Signal)
        return false;
    if (message.sender == kBusName && message.member == "NameOwnerChanged") {
        const std::string* name = TextArg(message, 0);
        const std::string* owner = TextArg(message, 2);
        // Argument 2 is the new owner, empty when the name is released. Reports from the old owner
        // are dropped, and from then on only the new owner's count.
        if (name && owner && *name == kShellName) {
            m_shell = *owner;
            m_current.reset();
            m_pending.reset();
            if (owner->empty())
                SayOnce(kSaidGone, "GNOME Shell left the session bus: the mascot follows only X11 windows now");
        }
        return true;
    }
    if (message.interface != kInterface || message.member != "Report")
        return true;
    if (message.sender != m_shell) {
        SayOnce(kSaidForeign, "a window report from " + message.sender + ", which is not GNOME Shell, was ignored");
        return true;
    }
    const std::string* text = TextArg(message, 0);
    if (!text || message.args.size() != 1) {
        SayOnce(kSaidArguments, "a report that is not one text was ignored");
        return true;
    }
    // size_t{4} << 20 is 4194304 bytes.
    if (text->size() > kMaxReportBytes) {
        SayOnce(kSaidHuge, "a report of " + std::to_string(text->size()) + " bytes was ignored");
        return true;
    }
    // Overwrites any report stored earlier in the same turn.
    m_pending = *text;
    return true;
}

void GnomeShellWindows::Take(const std::string& text) {
    ShellReportResult report = ParseShellReport(text);
    // An unusable report leaves m_current as it was.
    if (!report.snapshot) {
        SayOnce(kSaidUnreadable, "a report that cannot be used was ignored (" + report.error + ")");
        return;
    }
    if (!report.error.empty())
        SayOnce(kSaidPartly, "a report was used in part (" + report.error + ")");
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, QRect() gives ToScreen a right and bottom of 0.
    const QRect all = screen ? screen->virtualGeometry() : QRect();
    // A geometry at 0,0 sized 3840x1080 passes 3840 and 1080; if the scale does not match, the
    // report is still used.
    if (!ToScreen(*report.snapshot, all.x() + all.width(), all.y() + all.height()))
        SayOnce(kSaidScale, "the shell's layout (" + std::to_string(all.width()) + "x" +
                                std::to_string(all.height()) +
                                " on the X screen) does not match its monitors by one scale: positions may be off");
    m_current.emplace(std::move(*report.snapshot));
}

void GnomeShellWindows::Lost(const char* why) {
    // Called from the notifier's own signal: it goes once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // release() passes ownership to Qt's deferred deletion, so the unique_ptr cannot delete
        // the notifier a second time.
        m_notifier.release()->deleteLater();
    }
    // With the bus gone, OnReadable returns at once and Now reports NoShell.
    m_bus.reset();
    m_current.reset();
    // Shares kSaidGone with the shell-left message, so only the first of the two is printed.
    SayOnce(kSaidGone, std::string(why) + ": the mascot follows only X11 windows now");
}

void GnomeShellWindows::SayOnce(unsigned kind, const std::string& message) {
    if ((m_said & kind) != 0)
        return;
    m_said |= kind;
    // A line reads "<program>: GNOME Shell's window list: <message>".
    std::fprintf(stderr, "%s: GNOME Shell's window list: %s\n", m_programName.c_str(), message.c_str());
}

}  // namespace mascot
