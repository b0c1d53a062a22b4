/*
 * Uploads an image into a window with PutImage, but only when the server stores pixels exactly as
 * the caller holds them: one 32-bit word per pixel, red, green and blue in the low 24 bits, least
 * significant byte first. The constructor runs this check and creates a graphics context only if
 * it passes. Ready() tells whether that context exists, and PutRows draws nothing without it.
 * PutRows splits the rows into bands that each fit one request. The destructor frees the context.
 */
#include "backends/linux/xcb/XcbImageWriter.h"

#include <algorithm>
#include <cstdint>

#include "backends/linux/xcb/XcbClient.h"

namespace mascot {
namespace {

// The bytes of a PutImage request before its data.
constexpr uint32_t kPutImageHeaderBytes = 24;

}  // namespace

XcbImageWriter::XcbImageWriter(XcbClient& xcb, xcb_window_t window)
    : m_xcb(xcb), m_conn(xcb.Connection()), m_window(window) {
    // Both requests go out before either reply is awaited, so the check costs one round trip.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(m_conn, window);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_conn, window);
    // The later first: its answer brings the earlier one's with it.
    const auto geometry = xcb.Ask(xcb_get_geometry_reply, geometryCookie);
    const auto attributes = xcb.Ask(xcb_get_window_attributes_reply, attributesCookie);
    // When a reply is missing or the layout differs, m_gc stays 0.
    if (attributes && geometry && TakesPixelsAsTheyAre(attributes->visual, geometry->depth)) {
        m_gc = xcb_generate_id(m_conn);
        // No GraphicsExpose or NoExpose events: nothing here copies between drawables.
        const uint32_t exposures = 0;
        xcb.ReportError(xcb_create_gc(m_conn, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &exposures),
                        "create the graphics context of the mascot window");
    }
}

XcbImageWriter::~XcbImageWriter() {
    if (m_gc)
        m_xcb.ReportError(xcb_free_gc(m_conn, m_gc), "free the graphics context of the mascot window");
}

bool XcbImageWriter::TakesPixelsAsTheyAre(xcb_visualid_t visual, uint8_t depth) const {
    if (depth != 24)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(m_conn);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool layout = false;
    // The last pixmap format listed for this depth decides whether each pixel takes exactly 32
    // bits.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            layout = f.data->bits_per_pixel == 32;
    if (!layout)
        return false;
    // A visual found on no screen counts as not matching.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                           v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    return false;
}

void XcbImageWriter::PutRows(const uint32_t* pixels, int32_t width, int32_t height, int32_t top,
                             int32_t bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    // Width and row count travel as 16-bit request fields.
    if (!Ready() || width <= 0 || width > UINT16_MAX || top >= bottom)
        return;
    // The server gives its request limit in 4-byte units.
    const uint64_t maxBytes = uint64_t{xcb_get_maximum_request_length(m_conn)} * 4;
    const uint64_t rowBytes = uint64_t(width) * 4;
    // Example: a limit of 65535 units is 262140 bytes, and a width of 200 gives 800 bytes per row,
    // so (262140 - 24) / 800 = 327 rows per band. A band is at least one row.
    const int32_t band =
        static_cast<int32_t>(std::max<uint64_t>(1, (maxBytes - kPutImageHeaderBytes) / rowBytes));
    for (int32_t row = top; row < bottom; row += band) {
        const int32_t rows = std::min(band, bottom - row);
        const xcb_void_cookie_t put =
            xcb_put_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, 24,
                          static_cast<uint32_t>(rowBytes * uint64_t(rows)),
                          reinterpret_cast<const uint8_t*>(pixels + int64_t(row) * width));
        m_xcb.ReportError(put, "draw into the mascot window");
    }
}

}  // namespace mascot
