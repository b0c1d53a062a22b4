// Uploads 32-bit 0x00RRGGBB pixels straight into a window with PutImage, without a toolkit's
// backing store in between.
//
// A toolkit's backing store costs an animating window more than the pixels: a copy into its
// own image, a second upload for the exposure that follows each shape change, and, with shared
// memory, a round trip to the server before each frame may be drawn into the image again. A
// window whose pixels already lie in the server's own layout needs none of that.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace mascot {

class XcbClient;

class XcbImageWriter {
public:
    // Asks the server (two requests, answered together) whether `window`, one of the program's
    // own, takes the pixels as they are: depth 24, a TrueColor visual with red 0xFF0000, green
    // 0xFF00 and blue 0xFF, and 32 bits per pixel, least significant byte first, for that depth.
    // The drawing requests are never waited for; their errors go to `xcb`'s report.
    XcbImageWriter(XcbClient& xcb, xcb_window_t window);
    ~XcbImageWriter();
    XcbImageWriter(const XcbImageWriter&) = delete;
    XcbImageWriter& operator=(const XcbImageWriter&) = delete;

    bool Ready() const { return m_gc != 0; }

    // Copies rows [top, bottom) of a `width` x `height` image, its rows one after the other, to
    // the same rows of the window, in as many requests as the server's request size needs.
    // Rows outside the image are left out.
    void PutRows(const uint32_t* pixels, int32_t width, int32_t height, int32_t top, int32_t bottom);

private:
    bool TakesPixelsAsTheyAre(xcb_visualid_t visual, uint8_t depth) const;

    XcbClient& m_xcb;
    xcb_connection_t* m_conn;
    xcb_window_t m_window;
    xcb_gcontext_t m_gc = 0;
};

}  // namespace mascot
