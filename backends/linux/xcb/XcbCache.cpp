#include "backends/linux/xcb/XcbCache.h"

namespace mascot {
namespace {

// Beyond this many watched windows (a long day of switching between windows that never close),
// everything is dropped and read afresh.
constexpr size_t kMaxWatched = 512;

constexpr uint32_t kRootMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
constexpr uint32_t kWindowMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

}  // namespace

XcbCache::XcbCache(XcbClient& xcb) : m_xcb(xcb), m_root(xcb.Root()) {
    xcb_connection_t* conn = xcb.Connection();
    const xcb_setup_t* setup = xcb_get_setup(conn);
    m_idBase = setup->resource_id_base;
    m_idMask = setup->resource_id_mask;
    // The toolkit has its own mask on the root; add ours to it rather than replace it.
    const auto attributes = xcb.Ask(xcb_get_window_attributes_reply, xcb_get_window_attributes(conn, m_root));
    SelectOn(m_root, (attributes ? attributes->your_event_mask : 0) | kRootMask);
    m_watched.insert(m_root);
}

bool XcbCache::Cacheable(xcb_window_t window) const {
    return window != XCB_WINDOW_NONE && (window & ~m_idMask) != m_idBase;
}

void XcbCache::SelectOn(xcb_window_t window, uint32_t mask) {
    // A window that vanished meanwhile is simply not watched: nothing waits for the answer, and
    // the error must not reach the toolkit's event queue.
    m_xcb.IgnoreError(
        xcb_change_window_attributes_checked(m_xcb.Connection(), window, XCB_CW_EVENT_MASK, &mask));
}

void XcbCache::Watch(xcb_window_t window, xcb_window_t frame) {
    if (m_watched.size() >= kMaxWatched)
        Clear();
    for (xcb_window_t w : {window, frame}) {
        if (w == XCB_WINDOW_NONE || !Cacheable(w) || m_watched.count(w) != 0)
            continue;
        SelectOn(w, kWindowMask);
        m_watched.insert(w);
    }
}

const std::optional<XcbCache::Property>* XcbCache::FindProperty(const PropertyKey& key) const {
    const auto it = m_properties.find(key);
    return it == m_properties.end() ? nullptr : &it->second;
}

void XcbCache::StoreProperty(const PropertyKey& key, std::optional<Property> value) {
    m_properties[key] = std::move(value);
}

const std::optional<XcbRect>* XcbCache::FindRect(xcb_window_t window) const {
    const auto it = m_rects.find(window);
    return it == m_rects.end() ? nullptr : &it->second;
}

void XcbCache::StoreRect(xcb_window_t window, const std::optional<XcbRect>& rect) {
    m_rects[window] = rect;
}

const std::optional<uint8_t>* XcbCache::FindMapState(xcb_window_t window) const {
    const auto it = m_mapStates.find(window);
    return it == m_mapStates.end() ? nullptr : &it->second;
}

void XcbCache::StoreMapState(xcb_window_t window, std::optional<uint8_t> state) {
    m_mapStates[window] = state;
}

void XcbCache::Forget(xcb_window_t window) {
    m_properties.erase(m_properties.lower_bound({window, 0, 0, 0}),
                       m_properties.lower_bound({window + 1, 0, 0, 0}));
    m_watched.erase(window);
}

void XcbCache::Clear() {
    m_properties.clear();
    m_rects.clear();
    m_mapStates.clear();
    m_watched.clear();
    m_watched.insert(m_root);
}

void XcbCache::Observe(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            m_properties.erase(m_properties.lower_bound({e->window, e->atom, 0, 0}),
                               m_properties.lower_bound({e->window, e->atom + 1, 0, 0}));
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
            // A frame moved carries its clients along: every rectangle may be stale.
            m_rects.clear();
            break;
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
            m_mapStates.clear();
            break;
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            Forget(e->window);
            m_rects.clear();
            m_mapStates.clear();
            break;
        }
        case XCB_REPARENT_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_CREATE_NOTIFY:
            // A window changed frames, or something this cache does not follow in detail.
            m_rects.clear();
            m_mapStates.clear();
            break;
        default:
            break;
    }
}

}  // namespace mascot
