#include "backends/win32/Win32Shape.h"

#include <vector>

namespace mascot::win32 {

// One call with every rectangle: building the region by unions would be quadratic in the
// number of bands, and a mask scan gives a band for nearly every row.
HRGN RegionToHrgn(const Region& region) {
    const std::vector<Rect> rects = region.Rects();
    if (rects.empty())
        return ::CreateRectRgn(0, 0, 0, 0);
    std::vector<uint8_t> storage(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    const Rect box = region.BoundingBox();
    data->rdh.rcBound = RECT{box.left, box.top, box.right, box.bottom};
    auto* out = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < rects.size(); ++i)
        out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(storage.size()), data);
}

}  // namespace mascot::win32
