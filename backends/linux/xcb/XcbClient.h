// Checked access to other clients' windows through one xcb connection, shared by the mascot
// program (on Qt's connection) and by mascotctl (on its own).
//
// Every window here may belong to another process and may vanish between two requests. Every
// property is read with a byte limit and checked for its type and format before a value is
// taken from it.
//
// How errors are handled, the one policy for every xcb call of the program and of mascotctl:
//
//  - A request with a reply is sent checked and read with Ask (or XcbAsk where no client is at
//    hand): the caller gets the reply or the error, with its code and request. A missing reply
//    (a broken connection) is an error too. Errors about other windows are expected and say
//    nothing; the caller reads "absent".
//  - A request without a reply is handled in one of these ways, chosen per kind of request:
//    (a) Check: sent checked and waited for, where the caller acts on the outcome at once
//        (mascotctl, which says which mascot did not get a message). The first check after a
//        batch costs one round trip; the others of the batch are answered by then.
//    (b) never waited for, its error collected later in one of two ways:
//        IgnoreError: sent checked; xcb drops the error when it comes. For requests about other
//        clients' windows (watching them, a close, an activation request through the root),
//        whose only error is that the window vanished meanwhile: expected, and silent. Also
//        for messages to the window manager through the root (which does not vanish; what the
//        window manager makes of them shows in what it sets, never as an error) and for the
//        frame hints of a dialog, made where no client is at hand (XcbIgnoreError).
//        ReportError: sent unchecked, about the program's own windows and resources, where an
//        error means that the window is not what was asked for (a fault of ours). The error
//        arrives as an event; the event filter hands it to TakeError, which recognises it by its
//        sequence number and says so once, in one line of our own on stderr, never through the
//        toolkit's log. Only on a connection whose events reach TakeError (Qt's).
//    (c) sent unchecked with nobody to take its error: never. On Qt's connection the error would
//        reach the toolkit's log, on mascotctl's it would be lost.
//  Nothing is ever waited for to learn that a request about our own window went through.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mascot {

class XcbCache;

// What the server refused, or that no answer came at all.
struct XcbError {
    // XCB_WINDOW, XCB_MATCH, ...; 0 when neither a reply nor an error came (the connection is
    // broken, or the request was never sent).
    uint8_t code = 0;
    uint8_t majorOpcode = 0;
    uint16_t minorOpcode = 0;
    // The window, drawable, atom... the request named, as the server reports it.
    uint32_t resource = 0;
    uint32_t sequence = 0;

    bool NoAnswer() const { return code == 0; }
    // BadWindow or BadDrawable: the window the request named does not exist (any more).
    bool NoSuchWindow() const { return code == XCB_WINDOW || code == XCB_DRAWABLE; }
    // "BadWindow (error 3, request 20.0, resource 0x00400001)".
    std::string Describe() const;
    static XcbError From(const xcb_generic_error_t& error);
};

// A reply, owned and freed as xcb asks, or the error that came instead.
template <typename T>
class XcbReply {
public:
    XcbReply(T* reply, const XcbError& error) : m_reply(reply), m_error(error) {}
    explicit operator bool() const { return m_reply != nullptr; }
    T* get() const { return m_reply.get(); }
    T* operator->() const { return m_reply.get(); }
    T& operator*() const { return *m_reply; }
    // Meaningful when there is no reply.
    const XcbError& Error() const { return m_error; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> m_reply;
    XcbError m_error;
};

// The one checked read of a reply: `replyFn` is the request's xcb_*_reply function and
// `cookie` the request, sent with its checked (default) variant. Never lets the error reach
// the connection's event queue.
template <typename T, typename Cookie>
XcbReply<T> XcbAsk(xcb_connection_t* conn, T* (*replyFn)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                   Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    T* reply = replyFn(conn, cookie, &error);
    XcbError what;
    what.sequence = cookie.sequence;
    if (error && !reply)
        what = XcbError::From(*error);
    std::free(error);
    return XcbReply<T>(reply, what);
}

// IgnoreError (below) where no client is at hand: a request sent with its _checked variant, never waited
// for, whose error xcb drops when it arrives.
inline void XcbIgnoreError(xcb_connection_t* conn, xcb_void_cookie_t checked) {
    if (checked.sequence != 0)
        xcb_discard_reply(conn, checked.sequence);
}

struct XcbRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int64_t Area() const { return int64_t{right - left} * int64_t{bottom - top}; }
};

class XcbClient {
public:
    XcbClient(xcb_connection_t* connection, xcb_window_t root);
    ~XcbClient();
    XcbClient(const XcbClient&) = delete;
    XcbClient& operator=(const XcbClient&) = delete;

    xcb_connection_t* Connection() const { return m_conn; }
    xcb_window_t Root() const { return m_root; }

    // --- The error policy (see the top of this file) ---

    // A reply or its error (XcbAsk), counted in RoundTrips().
    template <typename T, typename Cookie>
    XcbReply<T> Ask(T* (*replyFn)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        NoteWait(cookie.sequence);
        return XcbAsk(m_conn, replyFn, cookie);
    }
    // (a) Waits for a request sent with its _checked variant: its error, or nothing when the
    // server carried it out.
    std::optional<XcbError> Check(xcb_void_cookie_t checked);
    // (b) A request sent with its _checked variant whose error does not matter: never waited
    // for, its error dropped by xcb when it arrives.
    void IgnoreError(xcb_void_cookie_t checked);
    // (b) A request about the program's own window, sent unchecked: its error comes as an event
    // and is reported by TakeError as a failure to carry out `what` (a text that lives forever,
    // such as a literal).
    void ReportError(xcb_void_cookie_t unchecked, const char* what);
    // An error event of the connection: whether it answers a request given to ReportError (then
    // it has been reported, once per `what`, and the toolkit must not see it).
    bool TakeError(const xcb_generic_error_t& error);
    // Where TakeError's lines go; by default one line on stderr, after the program's name.
    void SetErrorReporter(std::function<void(const std::string&)> report) { m_report = std::move(report); }

    // The times this client has waited for the server to answer: a wait for a request that an
    // earlier wait has not already seen answered (replies come in order) is one round trip.
    uint64_t RoundTrips() const { return m_roundTrips; }

    // From now on, properties, rectangles and map states of other clients' windows are answered
    // from a cache kept current by Observe, which must then see every event of the connection.
    void EnableCache();
    bool Caching() const { return m_cache != nullptr; }
    void Observe(const xcb_generic_event_t* event);

    // The atom of `name`, interned once per connection; XCB_ATOM_NONE when the server fails.
    xcb_atom_t Atom(const std::string& name);

    // A property's raw value, at most `maxBytes` of it; nothing when the window or the property
    // is absent or the type differs from `type` (XCB_ATOM_ANY accepts every type).
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t format = 0;
        std::vector<uint8_t> bytes;
    };
    std::optional<Property> GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                        uint32_t maxBytes);
    // A property of 32-bit items (CARDINAL, WINDOW, ATOM), at most `maxItems` of them.
    std::optional<std::vector<uint32_t>> GetWords(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                                  uint32_t maxItems);
    // An 8-bit text property of any text type, at most `maxBytes` bytes, with its type.
    std::optional<Property> GetText(xcb_window_t window, xcb_atom_t property, uint32_t maxBytes);

    // The window's own rectangle in root coordinates (its border excluded).
    std::optional<XcbRect> ClientRect(xcb_window_t window);
    // The window's map state; nothing for a window that does not exist.
    std::optional<uint8_t> MapState(xcb_window_t window);
    // The parent and the children (bottom to top) of a window.
    struct Tree {
        xcb_window_t parent = XCB_WINDOW_NONE;
        std::vector<xcb_window_t> children;
    };
    std::optional<Tree> QueryTree(xcb_window_t window);

    // The top-level windows, top of the stacking order first: each child of the root stands for
    // the client window it frames (the window carrying WM_STATE inside it), or for itself when
    // it frames none, as an unmapped (withdrawn) window does.
    std::vector<xcb_window_t> TopLevelsTopDown();
    // Whether a window the window manager handles (one that is not override-redirect, mapped,
    // drawn) lies above `window`, a child of the root, in the root's stacking order. Two round
    // trips: the root's children, then the attributes of those above, asked together.
    bool ManagedWindowAbove(xcb_window_t window);
    // The client of a top-level frame, or the frame itself when it holds none.
    xcb_window_t ClientOf(xcb_window_t frame);
    // The child of the root that holds `window` (the window itself for a root child); nothing
    // when it does not exist.
    std::optional<xcb_window_t> RootChildOf(xcb_window_t window);

    // Sends a 32-bit client message of `type` about `window` to `destination` with `eventMask`
    // (0 sends it to the destination's owner only), checked: the cookie goes to Check or to
    // IgnoreError. A destination or type of none sends nothing (sequence 0, which Check reports
    // as unanswered).
    xcb_void_cookie_t SendClientMessage(xcb_window_t destination, xcb_window_t window, xcb_atom_t type,
                                        const std::array<uint32_t, 5>& data, uint32_t eventMask);
    // Whether the window lists `protocol` in WM_PROTOCOLS.
    bool HasProtocol(xcb_window_t window, xcb_atom_t protocol);

    // The WM_CLASS pair (instance, class); nothing when absent.
    std::optional<std::pair<std::string, std::string>> WmClass(xcb_window_t window);

    // The cursor in root coordinates.
    std::optional<std::array<int32_t, 2>> Pointer();

private:
    bool HasWmState(xcb_window_t window);
    // Whether reads of `window` go through the cache; watches the window first when they do.
    bool UseCache(xcb_window_t window);
    std::optional<Property> FetchProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                          uint32_t maxBytes);
    std::optional<XcbRect> FetchClientRect(xcb_window_t window);
    std::optional<uint8_t> FetchMapState(xcb_window_t window);
    void NoteWait(uint32_t sequence);

    xcb_connection_t* m_conn;
    xcb_window_t m_root;
    std::map<std::string, xcb_atom_t> m_atoms;
    std::unique_ptr<XcbCache> m_cache;
    uint64_t m_roundTrips = 0;
    // The newest request seen answered by a wait.
    uint32_t m_answeredThrough = 0;
    // The latest requests given to ReportError, oldest first, and the texts already reported.
    std::deque<std::pair<uint32_t, const char*>> m_ownRequests;
    std::set<std::string> m_reportedOnce;
    std::function<void(const std::string&)> m_report;
};

}  // namespace mascot
