// Checked access to other clients' windows through one xcb connection, shared by the mascot
// program (on Qt's connection) and by mascotctl (on its own).
//
// Every window here may belong to another process and may vanish between two requests. Each
// request that can fail is therefore made so that its error comes back to the caller rather
// than into the connection's event queue, where the toolkit would print it: a vanished window
// simply reads as absent. Every property is read with a byte limit and checked for its type and
// format before a value is taken from it.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mascot {

class XcbCache;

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

    // From now on, properties, rectangles and map states of other clients' windows are answered
    // from a cache kept current by Observe, which must then see every event of the connection.
    void EnableCache();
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
    // The client of a top-level frame, or the frame itself when it holds none.
    xcb_window_t ClientOf(xcb_window_t frame);
    // The child of the root that holds `window` (the window itself for a root child); nothing
    // when it does not exist.
    std::optional<xcb_window_t> RootChildOf(xcb_window_t window);

    // Sends a 32-bit client message of `type` about `window` to `destination` with `eventMask`
    // (0 sends it to the destination's owner only). Returns whether the server took it.
    bool SendClientMessage(xcb_window_t destination, xcb_window_t window, xcb_atom_t type,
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

    xcb_connection_t* m_conn;
    xcb_window_t m_root;
    std::map<std::string, xcb_atom_t> m_atoms;
    std::unique_ptr<XcbCache> m_cache;
};

}  // namespace mascot
