/*
 * Reads other clients' windows over one xcb connection and turns every xcb failure into an
 * XcbError or a once-per-text report. Each request with a reply goes through Ask, whose NoteWait
 * counts round trips; Check relies on that count to decide whether one extra request is needed
 * before xcb_request_check. GetProperty, ClientRect and MapState consult the XcbCache when
 * EnableCache has run and the window is not this connection's own, watching it through UseCache
 * before the first Fetch* request. ReportError and TakeError share a bounded queue of sequence
 * numbers, consumed in order as error events arrive.
 */
#include "backends/linux/xcb/XcbClient.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "backends/linux/xcb/XcbCache.h"

namespace mascot {
namespace {

// Frames may nest the client a few windows deep; no window manager goes deeper than this.
constexpr int kClientSearchDepth = 3;
// WM_CLASS of any sane program is short; a hostile one is cut here.
constexpr uint32_t kWmClassBytes = 1024;
// The requests given to ReportError that are remembered. Their errors come back within a
// round trip; a frame sends a few requests, so this covers seconds of drawing.
constexpr size_t kOwnRequestsKept = 256;

// The core protocol's error names, by code.
constexpr const char* kErrorNames[] = {
    "no answer", "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
    "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
    "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};

// Whether sequence `a` comes after `b`, across the wrap of 32-bit numbers.
bool After(uint32_t a, uint32_t b) {
    // The difference is read as signed, so a later sequence just past the wrap still counts as
    // after: a = 2, b = 0xFFFFFFFE gives a - b = 4, which is positive.
    return static_cast<int32_t>(a - b) > 0;
}

}  // namespace

std::string XcbError::Describe() const {
    // kErrorNames holds 18 names indexed by code, so code 3 gives "BadWindow", and any code from
    // 18 up, such as an extension's, gives the generic "error".
    const char* name = code < std::size(kErrorNames) ? kErrorNames[code] : "error";
    char text[128];
    std::snprintf(text, sizeof text, "%s (error %u, request %u.%u, resource 0x%08x)", name, unsigned{code},
                  unsigned{majorOpcode}, unsigned{minorOpcode}, resource);
    // snprintf cuts the text at 127 characters, well beyond the longest name plus the numbers.
    return text;
}

XcbError XcbError::From(const xcb_generic_error_t& error) {
    XcbError what;
    what.code = error.error_code;
    what.majorOpcode = error.major_code;
    what.minorOpcode = error.minor_code;
    what.resource = error.resource_id;
    what.sequence = error.full_sequence;
    return what;
}

XcbClient::XcbClient(xcb_connection_t* connection, xcb_window_t root)
    : m_conn(connection), m_root(root), m_report([](const std::string& line) {
          std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
      }) {}

// Defined here rather than in the header because destroying the unique_ptr needs XcbCache to be a
// complete type, which only this file includes.
XcbClient::~XcbClient() = default;

void XcbClient::EnableCache() {
    // Calling it again keeps the existing cache; building one selects the cache's events on the
    // root, which costs a round trip.
    if (!m_cache)
        m_cache = std::make_unique<XcbCache>(*this);
}

void XcbClient::Observe(const xcb_generic_event_t* event) {
    // Without a cache events are ignored, so callers may forward every event unconditionally.
    if (m_cache)
        m_cache->Observe(event);
}

void XcbClient::NoteWait(uint32_t sequence) {
    // Sequence 0 means nothing was sent. A wait counts only when it is newer than every request
    // already seen answered: after a wait on 10, a wait on 7 adds nothing, because the reply to 10
    // came after the answer to 7.
    if (sequence != 0 && (m_roundTrips == 0 || After(sequence, m_answeredThrough))) {
        ++m_roundTrips;
        m_answeredThrough = sequence;
    }
}

std::optional<XcbError> XcbClient::Check(xcb_void_cookie_t checked) {
    // Both cases return code 0, which NoAnswer reports, with the cookie's sequence kept.
    if (checked.sequence == 0 || xcb_connection_has_error(m_conn))
        return XcbError{.sequence = checked.sequence};
    // The server answers in order: a reply to any later request means this one is done. Without
    // one, a request with a reply sent now (xcb would send the same) answers this one and every
    // other sent before it, so a batch of checks costs one round trip.
    if (m_roundTrips == 0 || After(checked.sequence, m_answeredThrough))
        Ask(xcb_get_input_focus_reply, xcb_get_input_focus(m_conn));
    // By now the answer to this request has come, either from the wait above or an earlier one, so
    // this call only looks up the error xcb has stored.
    xcb_generic_error_t* error = xcb_request_check(m_conn, checked);
    if (!error)
        return std::nullopt;
    const XcbError what = XcbError::From(*error);
    // xcb allocates the error with malloc, so it is freed only after its fields are copied out.
    std::free(error);
    return what;
}

void XcbClient::IgnoreError(xcb_void_cookie_t checked) {
    XcbIgnoreError(m_conn, checked);
}

void XcbClient::ReportError(xcb_void_cookie_t unchecked, const char* what) {
    // Only the newest 256 requests are remembered; an error for an older one finds no entry, and
    // TakeError returns false for it.
    if (m_ownRequests.size() >= kOwnRequestsKept)
        m_ownRequests.pop_front();
    m_ownRequests.emplace_back(unchecked.sequence, what);
}

bool XcbClient::TakeError(const xcb_generic_error_t& error) {
    // Errors come in the order of their requests: the requests before this one went through.
    while (!m_ownRequests.empty() && After(error.full_sequence, m_ownRequests.front().first))
        m_ownRequests.pop_front();
    // An error whose request was never given to ReportError, or was already pushed out, is left
    // for the caller to pass on.
    if (m_ownRequests.empty() || m_ownRequests.front().first != error.full_sequence)
        return false;
    const char* what = m_ownRequests.front().second;
    m_ownRequests.pop_front();
    // The set stores the text's contents, so equal texts from different literals are reported once
    // between them; later errors with the same text are still taken silently.
    if (m_reportedOnce.insert(what).second && m_report)
        m_report("the X server refused to " + std::string(what) + ": " + XcbError::From(error).Describe());
    return true;
}

bool XcbClient::UseCache(xcb_window_t window) {
    // The connection's own windows and a missing cache both send the caller straight to the
    // server.
    if (!m_cache || !m_cache->Cacheable(window))
        return false;
    // The window and its frame are watched before either is read (trees are never cached).
    if (!m_cache->Watched(window))
        m_cache->Watch(window, RootChildOf(window).value_or(XCB_WINDOW_NONE));
    return true;
}

std::optional<XcbClient::Property> XcbClient::GetProperty(xcb_window_t window, xcb_atom_t property,
                                                          xcb_atom_t type, uint32_t maxBytes) {
    if (!UseCache(window))
        return FetchProperty(window, property, type, maxBytes);
    // The type and the byte limit are part of the key, so one property read with two different
    // limits is stored twice, and both copies are dropped together by PropertyNotify.
    const XcbCache::PropertyKey key{window, property, type, maxBytes};
    // A stored nullopt is a hit too, so an absent property is not asked for again until an event
    // drops it.
    if (const auto* hit = m_cache->FindProperty(key))
        return *hit;
    auto value = FetchProperty(window, property, type, maxBytes);
    m_cache->StoreProperty(key, value);
    return value;
}

std::optional<XcbRect> XcbClient::ClientRect(xcb_window_t window) {
    if (!UseCache(window))
        return FetchClientRect(window);
    if (const auto* hit = m_cache->FindRect(window))
        return *hit;
    auto rect = FetchClientRect(window);
    m_cache->StoreRect(window, rect);
    return rect;
}

std::optional<uint8_t> XcbClient::MapState(xcb_window_t window) {
    if (!UseCache(window))
        return FetchMapState(window);
    if (const auto* hit = m_cache->FindMapState(window))
        return *hit;
    auto state = FetchMapState(window);
    m_cache->StoreMapState(window, state);
    return state;
}

xcb_atom_t XcbClient::Atom(const std::string& name) {
    if (auto it = m_atoms.find(name); it != m_atoms.end())
        return it->second;
    // only_if_exists is 0, so the server creates the atom when it has none.
    auto reply = Ask(xcb_intern_atom_reply,
                     xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(name.size()), name.data()));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // A failure is not stored, so the next call for the same name asks the server again.
    if (atom != XCB_ATOM_NONE)
        m_atoms[name] = atom;
    return atom;
}

std::optional<XcbClient::Property> XcbClient::FetchProperty(xcb_window_t window, xcb_atom_t property,
                                                            xcb_atom_t type, uint32_t maxBytes) {
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    // The request counts in 32-bit units; round up so that maxBytes bytes fit.
    const uint32_t units = maxBytes / 4 + 1;
    // For maxBytes = 8 this asks for 3 units (12 bytes), and only the first 8 are kept below;
    // maxBytes = 0 still asks for one unit.
    auto reply = Ask(xcb_get_property_reply, xcb_get_property(m_conn, 0, window, property, type, 0, units));
    // A type of none in the reply means the property does not exist on the window.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    // When the types differ the server sends the actual type with no value, which is read here as
    // absent.
    if (type != XCB_ATOM_ANY && reply->type != type)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    if (length < 0)
        return std::nullopt;
    const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    result.bytes.assign(data, data + std::min<uint32_t>(static_cast<uint32_t>(length), maxBytes));
    return result;
}

std::optional<std::vector<uint32_t>> XcbClient::GetWords(xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type, uint32_t maxItems) {
    // maxItems = 64 asks for up to 256 bytes.
    auto value = GetProperty(window, property, type, maxItems * 4);
    if (!value || value->format != 32)
        return std::nullopt;
    // A trailing partial item is dropped; memcpy copies the bytes into words without relying on
    // the byte buffer's alignment.
    std::vector<uint32_t> words(value->bytes.size() / 4);
    if (!words.empty())
        std::memcpy(words.data(), value->bytes.data(), words.size() * 4);
    return words;
}

std::optional<XcbClient::Property> XcbClient::GetText(xcb_window_t window, xcb_atom_t property,
                                                      uint32_t maxBytes) {
    auto value = GetProperty(window, property, XCB_ATOM_ANY, maxBytes);
    // Only 8-bit data is accepted, whatever its type, so STRING, UTF8_STRING and others all
    // qualify.
    if (!value || value->format != 8)
        return std::nullopt;
    return value;
}

std::optional<XcbRect> XcbClient::FetchClientRect(xcb_window_t window) {
    auto geometry = Ask(xcb_get_geometry_reply, xcb_get_geometry(m_conn, window));
    // Origin (0, 0) is the inside corner of the window, beyond its border, and geometry's width
    // and height exclude the border as well: origin (100, 50) with 640 x 480 gives {100, 50, 740,
    // 530}.
    auto origin =
        Ask(xcb_translate_coordinates_reply, xcb_translate_coordinates(m_conn, window, m_root, 0, 0));
    // Both requests are answered before this test, so a failure of either leaves no reply pending.
    if (!geometry || !origin)
        return std::nullopt;
    return XcbRect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                   origin->dst_y + geometry->height};
}

std::optional<uint8_t> XcbClient::FetchMapState(xcb_window_t window) {
    auto attributes = Ask(xcb_get_window_attributes_reply, xcb_get_window_attributes(m_conn, window));
    if (!attributes)
        return std::nullopt;
    return attributes->map_state;
}

std::optional<XcbClient::Tree> XcbClient::QueryTree(xcb_window_t window) {
    auto reply = Ask(xcb_query_tree_reply, xcb_query_tree(m_conn, window));
    if (!reply)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    const int count = xcb_query_tree_children_length(reply.get());
    Tree tree;
    tree.parent = reply->parent;
    // The server lists children from the bottom of the stacking order to the top.
    if (count > 0)
        tree.children.assign(children, children + count);
    return tree;
}

bool XcbClient::HasWmState(xcb_window_t window) {
    const xcb_atom_t wmState = Atom("WM_STATE");
    // Only whether WM_STATE exists matters, so a few bytes are enough, and through GetProperty the
    // answer is cached when caching is on.
    return GetProperty(window, wmState, wmState, 8).has_value();
}

xcb_window_t XcbClient::ClientOf(xcb_window_t frame) {
    if (HasWmState(frame))
        return frame;
    // Breadth first, a few levels: the client is the first window with WM_STATE.
    std::vector<xcb_window_t> level{frame};
    // Each level costs one QueryTree per window in it; a window whose tree cannot be read is
    // skipped, not fatal.
    for (int depth = 0; depth < kClientSearchDepth && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            auto tree = QueryTree(window);
            if (!tree)
                continue;
            for (xcb_window_t child : tree->children) {
                if (HasWmState(child))
                    return child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return frame;
}

std::vector<xcb_window_t> XcbClient::TopLevelsTopDown() {
    std::vector<xcb_window_t> result;
    auto tree = QueryTree(m_root);
    if (!tree)
        return result;
    // Iterating the children in reverse turns bottom-to-top into top first.
    for (auto it = tree->children.rbegin(); it != tree->children.rend(); ++it)
        result.push_back(ClientOf(*it));
    return result;
}

bool XcbClient::ManagedWindowAbove(xcb_window_t window) {
    // More windows above than this are not looked at one by one: some of them cover it.
    constexpr size_t kMaxAbove = 256;
    const auto tree = QueryTree(m_root);
    if (!tree)
        return false;
    const auto it = std::find(tree->children.begin(), tree->children.end(), window);
    // A window that is not a child of the root reports nothing above it.
    if (it == tree->children.end())
        return false;
    const auto above = std::next(it);
    // With the children [a, b, w, c, d], above starts at c and the two windows c and d are
    // checked.
    if (size_t(tree->children.end() - above) > kMaxAbove)
        return true;
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (auto w = above; w != tree->children.end(); ++w)
        cookies.push_back(xcb_get_window_attributes(m_conn, *w));
    bool covered = false;
    // Every reply is read, also after the answer is known.
    for (const auto& cookie : cookies) {
        const auto attributes = Ask(xcb_get_window_attributes_reply, cookie);
        covered = covered || (attributes && !attributes->override_redirect &&
                              attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                              attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
    }
    return covered;
}

std::optional<xcb_window_t> XcbClient::RootChildOf(xcb_window_t window) {
    // A chain of parents that never reaches the root (a hostile server) ends here.
    for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE; ++depth) {
        auto tree = QueryTree(window);
        if (!tree)
            return std::nullopt;
        if (tree->parent == m_root)
            return window;
        if (tree->parent == XCB_WINDOW_NONE)
            return std::nullopt;
        window = tree->parent;
    }
    return std::nullopt;
}

xcb_void_cookie_t XcbClient::SendClientMessage(xcb_window_t destination, xcb_window_t window, xcb_atom_t type,
                                               const std::array<uint32_t, 5>& data, uint32_t eventMask) {
    if (destination == XCB_WINDOW_NONE || type == XCB_ATOM_NONE)
        return xcb_void_cookie_t{0};
    // xcb sends exactly 32 bytes of event.
    xcb_client_message_event_t event;
    // Zeroing first also zeroes the padding and unused bytes, since all 32 bytes are sent.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // propagate is 0, so the event is not passed to the destination's ancestors.
    return xcb_send_event_checked(m_conn, 0, destination, eventMask, reinterpret_cast<const char*>(&event));
}

bool XcbClient::HasProtocol(xcb_window_t window, xcb_atom_t protocol) {
    // At most 64 protocol atoms are read; any listed beyond them are not seen.
    auto protocols = GetWords(window, Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 64);
    if (!protocols)
        return false;
    for (uint32_t atom : *protocols)
        if (atom == protocol)
            return true;
    return false;
}

std::optional<std::pair<std::string, std::string>> XcbClient::WmClass(xcb_window_t window) {
    auto value = GetText(window, XCB_ATOM_WM_CLASS, kWmClassBytes);
    if (!value)
        return std::nullopt;
    // Two strings, each ended by a zero byte; a missing end takes the rest of the value.
    const std::string all(value->bytes.begin(), value->bytes.end());
    // For "xterm\0XTerm\0" this gives ("xterm", "XTerm"); a value with no zero byte gives the
    // whole text as instance and an empty class.
    const size_t split = all.find('\0');
    const std::string instance = all.substr(0, split);
    std::string cls = split == std::string::npos ? std::string() : all.substr(split + 1);
    if (const size_t end = cls.find('\0'); end != std::string::npos)
        cls.resize(end);
    return std::make_pair(instance, cls);
}

std::optional<std::array<int32_t, 2>> XcbClient::Pointer() {
    // Asking on the root gives root coordinates whichever screen region the pointer is over.
    auto reply = Ask(xcb_query_pointer_reply, xcb_query_pointer(m_conn, m_root));
    if (!reply)
        return std::nullopt;
    return std::array<int32_t, 2>{reply->root_x, reply->root_y};
}

}  // namespace mascot
