// The session bus, as the mascot speaks it with the desktop shell's plug-ins of ours: a private
// connection of its own (the toolkit's, when one is loaded, is not shared), method calls with a
// bounded wait, and the signals and calls that arrive, read only when the caller's loop sees the
// descriptor readable.
//
// Everything that arrives is another process's message: only basic values are read out of it
// (containers stand as std::monostate), and a flood is handed over in bounded portions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct DBusConnection;

namespace mascot {

// One value read from a message; a container (array, struct, dictionary, variant) is not read.
using DBusValue = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string>;
// One argument of a message the program sends.
using DBusArg = std::variant<bool, int32_t, uint32_t, std::string>;

struct DBusIncoming {
    enum class Kind { Signal, MethodCall };
    Kind kind = Kind::Signal;
    std::string sender;
    std::string path;
    std::string interface;
    std::string member;
    std::vector<DBusValue> args;
};

class SessionBus {
public:
    // A private connection to the session bus ($DBUS_SESSION_BUS_ADDRESS); null and `error` when
    // there is none. The process never exits because the bus went away.
    static std::unique_ptr<SessionBus> Connect(std::string& error);
    // The same on the bus at `address` (the tests' own bus).
    static std::unique_ptr<SessionBus> ConnectTo(const std::string& address, std::string& error);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The name the bus gave this connection (":1.42"): other processes call the program there.
    const std::string& UniqueName() const { return m_uniqueName; }

    // A method call that waits at most `timeoutMs` for its reply: the reply's arguments, or
    // nothing and `error` ("org.example.Error.Name: message" for an error reply, or why the call
    // could not be made: a name or a text that is not valid on the bus is never sent).
    std::optional<std::vector<DBusValue>> Call(const std::string& destination, const std::string& path,
                                               const std::string& interface, const std::string& method,
                                               const std::vector<DBusArg>& args, int timeoutMs,
                                               std::string& error);
    // The same call, neither waiting for a reply nor wanting one.
    bool Send(const std::string& destination, const std::string& path, const std::string& interface,
              const std::string& method, const std::vector<DBusArg>& args);
    // Asks the bus for the signals a match rule describes
    // ("type='signal',sender='org.example.Shell',interface='org.example.Mascots'").
    bool AddMatch(const std::string& rule, std::string& error);
    bool NameHasOwner(const std::string& name);

    // Readable when messages arrive. A Call reads what arrives while it waits into the
    // connection's queue, where the descriptor no longer shows it: Dispatch after a Call.
    int Fd() const { return m_fd; }
    // Reads what has arrived without blocking and hands each signal and method call to `handler`,
    // at most `maxMessages` of them (a flood cannot hold the program up); `more` says whether
    // some are still queued. A method call is answered with an empty reply when the handler
    // returns true, with org.freedesktop.DBus.Error.InvalidArgs otherwise, unless its sender
    // wants no reply. Returns false once the connection is lost.
    bool Dispatch(const std::function<bool(const DBusIncoming&)>& handler, bool* more = nullptr,
                  size_t maxMessages = 256);

private:
    explicit SessionBus(DBusConnection* connection);

    DBusConnection* m_connection;
    std::string m_uniqueName;
    int m_fd = -1;
    bool m_lost = false;
};

}  // namespace mascot
