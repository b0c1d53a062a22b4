// What the tracking pass reads about other windows, kept current from X events instead of asked
// for again ten times a second.
//
// A window's entries are filled on first read and dropped when an event says they may have
// changed: PropertyNotify drops that property, ConfigureNotify, GravityNotify and ReparentNotify
// drop every rectangle, MapNotify and UnmapNotify every map state, DestroyNotify everything of
// that window. The root is watched for property changes and for its children's structure (the
// window managers' frames); every other window is watched from the moment before its first
// read, together with its frame, so no change can fall between the read and the watch.
//
// Windows of this connection are never watched: selecting events on them would replace the
// toolkit's own event mask. Their reads go to the server as before.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "backends/linux/xcb/XcbClient.h"

namespace mascot {

class XcbCache {
public:
    using Property = XcbClient::Property;

    // Reads and watches through `xcb`, which owns the cache.
    explicit XcbCache(XcbClient& xcb);

    // Whether reads of `window` may be answered here (not one of this connection's windows).
    bool Cacheable(xcb_window_t window) const;
    // Starts watching `window` (and `frame`, its child of the root, when it differs) unless it
    // is watched already. Must come before the first read of the window is sent.
    bool Watched(xcb_window_t window) const { return m_watched.count(window) != 0; }
    void Watch(xcb_window_t window, xcb_window_t frame);

    using PropertyKey = std::tuple<xcb_window_t, xcb_atom_t, xcb_atom_t, uint32_t>;
    const std::optional<Property>* FindProperty(const PropertyKey& key) const;
    void StoreProperty(const PropertyKey& key, std::optional<Property> value);
    const std::optional<XcbRect>* FindRect(xcb_window_t window) const;
    void StoreRect(xcb_window_t window, const std::optional<XcbRect>& rect);
    const std::optional<uint8_t>* FindMapState(xcb_window_t window) const;
    void StoreMapState(xcb_window_t window, std::optional<uint8_t> state);

    // Follows one event from the connection's queue.
    void Observe(const xcb_generic_event_t* event);

private:
    void SelectOn(xcb_window_t window, uint32_t mask);
    void Forget(xcb_window_t window);
    void Clear();

    XcbClient& m_xcb;
    xcb_window_t m_root;
    uint32_t m_idBase = 0;
    uint32_t m_idMask = 0;
    std::set<xcb_window_t> m_watched;
    std::map<PropertyKey, std::optional<Property>> m_properties;
    std::map<xcb_window_t, std::optional<XcbRect>> m_rects;
    std::map<xcb_window_t, std::optional<uint8_t>> m_mapStates;
};

}  // namespace mascot
