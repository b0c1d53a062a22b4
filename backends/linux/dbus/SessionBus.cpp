/*
 * Wraps a private libdbus connection for blocking calls, calls without replies, signal
 * subscriptions and non-blocking delivery of incoming messages. Outgoing calls go through NewCall,
 * which has CheckCall validate every name and string before libdbus sees them, then appends the
 * arguments. ReadArgs turns replies and incoming messages into basic values, widening integers to
 * 64 bits and standing containers in as std::monostate. Error and Message release the libdbus
 * error and message references at scope end. Dispatch drains what has arrived in bounded batches,
 * answers method calls by the handler's verdict, and latches m_lost once the connection is gone.
 */
#include "backends/linux/dbus/SessionBus.h"

#include <dbus/dbus.h>

namespace mascot {
namespace {

// libdbus reports a failed argument check on stderr and goes on; with fatal warnings on it
// aborts. Nothing it would refuse is handed to it: every name and text is checked first.
class Error {
public:
    // The error must be initialised before libdbus fills it, and freed afterwards to release its
    // name and message.
    Error() { dbus_error_init(&m_error); }
    ~Error() { dbus_error_free(&m_error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;

    // Overloading unary & lets call sites pass `&e` where libdbus expects a DBusError pointer.
    DBusError* operator&() { return &m_error; }
    bool IsSet() const { return dbus_error_is_set(&m_error); }
    std::string Text() const {
        // Either field may be null; the result reads "name: message", with "?" for a missing name.
        return std::string(m_error.name ? m_error.name : "?") + ": " + (m_error.message ? m_error.message : "");
    }

private:
    DBusError m_error;
};

struct MessageUnref {
    // Each Message holds one reference, from a new, popped or reply message, dropped when it goes
    // out of scope.
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

bool ValidText(const std::string& text) {
    // c_str ends at the first NUL, so an embedded one would let the UTF-8 check see only a prefix;
    // it is refused first.
    return text.find('\0') == std::string::npos && dbus_validate_utf8(text.c_str(), nullptr);
}

// Why a method call cannot be made as asked, or "".
std::string CheckCall(const std::string& destination, const std::string& path, const std::string& interface,
                      const std::string& method, const std::vector<DBusArg>& args) {
    // The checks run in this order, so the first bad field names the reason; an empty interface is
    // allowed and means none.
    if (!dbus_validate_bus_name(destination.c_str(), nullptr))
        return "not a bus name: " + destination;
    if (!dbus_validate_path(path.c_str(), nullptr))
        return "not an object path: " + path;
    if (!interface.empty() && !dbus_validate_interface(interface.c_str(), nullptr))
        return "not an interface name: " + interface;
    if (!dbus_validate_member(method.c_str(), nullptr))
        return "not a method name: " + method;
    // Only string arguments can be invalid; bools and integers always have a wire form.
    for (const DBusArg& arg : args)
        if (const auto* text = std::get_if<std::string>(&arg); text && !ValidText(*text))
            return "an argument is not UTF-8 text";
    return {};
}

bool Append(DBusMessage* message, const std::vector<DBusArg>& args) {
    DBusMessageIter it;
    dbus_message_iter_init_append(message, &it);
    for (const DBusArg& arg : args) {
        dbus_bool_t ok = FALSE;
        if (const auto* b = std::get_if<bool>(&arg)) {
            // The bus boolean is a 32-bit value that must be exactly 0 or 1, so the bool is
            // converted rather than passed as is.
            const dbus_bool_t value = *b ? TRUE : FALSE;
            ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_BOOLEAN, &value);
        } else if (const auto* i = std::get_if<int32_t>(&arg)) {
            const dbus_int32_t value = *i;
            ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &value);
        } else if (const auto* u = std::get_if<uint32_t>(&arg)) {
            const dbus_uint32_t value = *u;
            ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &value);
        } else {
            // Strings are appended through the address of a char pointer; the argument's text is
            // read during this call.
            const char* value = std::get<std::string>(arg).c_str();
            ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &value);
        }
        // After CheckCall has passed, NewCall reports a false here as running out of memory.
        if (!ok)
            return false;
    }
    return true;
}

Message NewCall(const std::string& destination, const std::string& path, const std::string& interface,
                const std::string& method, const std::vector<DBusArg>& args, std::string& error) {
    error = CheckCall(destination, path, interface, method, args);
    if (!error.empty())
        return nullptr;
    Message message(dbus_message_new_method_call(destination.c_str(), path.c_str(),
                                                 interface.empty() ? nullptr : interface.c_str(), method.c_str()));
    if (!message || !Append(message.get(), args)) {
        error = "out of memory";
        return nullptr;
    }
    return message;
}

// The basic values of a message, in order; the bus has checked that the message is well formed.
std::vector<DBusValue> ReadArgs(DBusMessage* message) {
    std::vector<DBusValue> values;
    DBusMessageIter it;
    // Init returns false for a message with no arguments, giving an empty vector.
    if (!dbus_message_iter_init(message, &it))
        return values;
    do {
        const int type = dbus_message_iter_get_arg_type(&it);
        if (type == DBUS_TYPE_INVALID)
            break;
        // A placeholder keeps later arguments at their positions; continue in a do-while still
        // runs the condition, so the iterator advances.
        if (!dbus_type_is_basic(type) || type == DBUS_TYPE_UNIX_FD) {
            values.emplace_back(std::monostate{});
            continue;
        }
        DBusBasicValue v;
        dbus_message_iter_get_basic(&it, &v);
        switch (type) {
        case DBUS_TYPE_BOOLEAN: values.emplace_back(v.bool_val != 0); break;
        // Byte is an unsigned 8-bit value stored as int64_t, so 200 stays 200; unsigned 16, 32 and
        // 64-bit values go to uint64_t.
        case DBUS_TYPE_BYTE: values.emplace_back(int64_t{v.byt}); break;
        case DBUS_TYPE_INT16: values.emplace_back(int64_t{v.i16}); break;
        case DBUS_TYPE_INT32: values.emplace_back(int64_t{v.i32}); break;
        case DBUS_TYPE_INT64: values.emplace_back(int64_t{v.i64}); break;
        case DBUS_TYPE_UINT16: values.emplace_back(uint64_t{v.u16}); break;
        case DBUS_TYPE_UINT32: values.emplace_back(uint64_t{v.u32}); break;
        case DBUS_TYPE_UINT64: values.emplace_back(uint64_t{v.u64}); break;
        case DBUS_TYPE_DOUBLE: values.emplace_back(v.dbl); break;
        // The text belongs to the message, so it is copied into a std::string before the message
        // is released.
        default: values.emplace_back(std::string(v.str ? v.str : "")); break;  // string, path, signature
        }
    } while (dbus_message_iter_next(&it));
    return values;
}

std::string Field(const char* text) {
    // Absent header fields come back as null pointers and become "".
    return text ? text : "";
}

}  // namespace

std::unique_ptr<SessionBus> SessionBus::Connect(std::string& error) {
    Error e;
    // A private connection is not shared with other libdbus users in the process and is already
    // registered, so it has a unique name.
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &e);
    if (!connection) {
        error = e.IsSet() ? e.Text() : "no session bus";
        return nullptr;
    }
    return std::unique_ptr<SessionBus>(new SessionBus(connection));
}

std::unique_ptr<SessionBus> SessionBus::ConnectTo(const std::string& address, std::string& error) {
    Error e;
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &e);
    if (!connection) {
        error = e.IsSet() ? e.Text() : "cannot connect to " + address;
        return nullptr;
    }
    // Opening only connects; registering asks the bus for a unique name. A private connection must
    // be closed before its last unref.
    if (!dbus_bus_register(connection, &e)) {
        error = e.IsSet() ? e.Text() : "the bus at " + address + " did not take the connection";
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<SessionBus>(new SessionBus(connection));
}

SessionBus::SessionBus(DBusConnection* connection) : m_connection(connection) {
    // Otherwise losing the bus could end the process; here it only sets m_lost through Dispatch.
    dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    m_uniqueName = Field(dbus_bus_get_unique_name(m_connection));
    // -1 when the transport has no Unix descriptor.
    if (!dbus_connection_get_unix_fd(m_connection, &m_fd))
        m_fd = -1;
}

SessionBus::~SessionBus() {
    // Flushing first sends messages still queued, such as those from Send, before the connection
    // closes.
    dbus_connection_flush(m_connection);
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

std::optional<std::vector<DBusValue>> SessionBus::Call(const std::string& destination, const std::string& path,
                                                       const std::string& interface, const std::string& method,
                                                       const std::vector<DBusArg>& args, int timeoutMs,
                                                       std::string& error) {
    const Message call = NewCall(destination, path, interface, method, args, error);
    if (!call)
        return std::nullopt;
    Error e;
    // Blocks up to timeoutMs; an error reply also gives null here, with its name and message in e.
    const Message reply(dbus_connection_send_with_reply_and_block(m_connection, call.get(), timeoutMs, &e));
    if (!reply) {
        error = e.IsSet() ? e.Text() : "no reply";
        return std::nullopt;
    }
    // A reply without arguments gives an empty vector, which differs from nullopt for a failure.
    return ReadArgs(reply.get());
}

bool SessionBus::Send(const std::string& destination, const std::string& path, const std::string& interface,
                      const std::string& method, const std::vector<DBusArg>& args) {
    std::string error;
    const Message call = NewCall(destination, path, interface, method, args, error);
    if (!call)
        return false;
    // The validation reason is dropped, so Send only reports false; the flag tells the receiver
    // not to answer.
    dbus_message_set_no_reply(call.get(), TRUE);
    if (!dbus_connection_send(m_connection, call.get(), nullptr))
        return false;
    // Writes the call out now rather than when the loop next dispatches.
    dbus_connection_flush(m_connection);
    return true;
}

bool SessionBus::AddMatch(const std::string& rule, std::string& error) {
    if (!ValidText(rule)) {
        error = "the match rule is not UTF-8 text";
        return false;
    }
    Error e;
    // Waits for the bus's answer, so a rule the bus rejects is reported here.
    dbus_bus_add_match(m_connection, rule.c_str(), &e);
    if (e.IsSet()) {
        error = e.Text();
        return false;
    }
    return true;
}

bool SessionBus::NameHasOwner(const std::string& name) {
    if (!dbus_validate_bus_name(name.c_str(), nullptr))
        return false;
    Error e;
    // A failed query counts as no owner.
    return dbus_bus_name_has_owner(m_connection, name.c_str(), &e) && !e.IsSet();
}

bool SessionBus::Dispatch(const std::function<bool(const DBusIncoming&)>& handler, bool* more, size_t maxMessages) {
    if (more)
        *more = false;
    if (m_lost)
        return false;
    // A zero timeout reads and writes what is ready without waiting; false means disconnected, yet
    // messages already queued are still drained below.
    if (!dbus_connection_read_write(m_connection, 0))
        m_lost = true;
    // Only messages handed to the handler count: with 300 signals queued and the default 256, 256
    // are handled and more ends true.
    for (size_t handed = 0; handed < maxMessages;) {
        const Message message(dbus_connection_pop_message(m_connection));
        if (!message)
            break;
        const int type = dbus_message_get_type(message.get());
        // libdbus queues this local signal when the connection drops; it marks the loss and never
        // reaches the handler.
        if (dbus_message_is_signal(message.get(), DBUS_INTERFACE_LOCAL, "Disconnected")) {
            m_lost = true;
            continue;
        }
        if (type != DBUS_MESSAGE_TYPE_SIGNAL && type != DBUS_MESSAGE_TYPE_METHOD_CALL)
            continue;  // a late reply to a call that timed out
        DBusIncoming incoming;
        incoming.kind = type == DBUS_MESSAGE_TYPE_SIGNAL ? DBusIncoming::Kind::Signal : DBusIncoming::Kind::MethodCall;
        incoming.sender = Field(dbus_message_get_sender(message.get()));
        incoming.path = Field(dbus_message_get_path(message.get()));
        incoming.interface = Field(dbus_message_get_interface(message.get()));
        incoming.member = Field(dbus_message_get_member(message.get()));
        incoming.args = ReadArgs(message.get());
        ++handed;
        const bool accepted = handler(incoming);
        // Only a method call whose sender wants a reply gets one.
        if (incoming.kind == DBusIncoming::Kind::MethodCall && !dbus_message_get_no_reply(message.get())) {
            const Message reply(accepted ? dbus_message_new_method_return(message.get())
                                         : dbus_message_new_error(message.get(), DBUS_ERROR_INVALID_ARGS,
                                                                  "the program cannot use these arguments"));
            // If the reply cannot be allocated, none is sent and the caller's own timeout applies.
            if (reply)
                dbus_connection_send(m_connection, reply.get(), nullptr);
        }
    }
    // Sends the replies queued in the loop.
    dbus_connection_flush(m_connection);
    if (more)
        *more = dbus_connection_get_dispatch_status(m_connection) == DBUS_DISPATCH_DATA_REMAINS;
    // Once lost, every later call returns false at once.
    return !m_lost;
}

}  // namespace mascot
