#include "render/Scale.h"

#include <algorithm>

namespace mascot {

int32_t ChooseScale(int32_t setting, double screenScale) {
    if (setting >= kMinScale && setting <= kMaxScale)
        return setting;
    // A screen of 4 or more is drawn at 3 still: the step the mascot takes has to stop somewhere
    // below a size that fills a laptop's screen.
    if (screenScale >= 2.75)
        return 3;
    if (screenScale >= 1.75)
        return 2;
    return 1;
}

Region ScaleRegion(const Region& region, int32_t factor) {
    if (factor == 1)
        return region;
    // Rows of a band stay one band (each source row becomes `factor` equal rows), so appending the
    // scaled bands in order keeps the region in its canonical form.
    Region scaled;
    std::vector<Span> spans;
    for (const Region::Band& band : region.Bands()) {
        spans.clear();
        for (const Span& span : band.spans)
            spans.push_back({span.left * factor, span.right * factor});
        for (int32_t y = band.top * factor; y < band.bottom * factor; ++y)
            scaled.AppendRow(y, spans);
    }
    return scaled;
}

void ScaleBlit(const Surface& source, const Rect& area, Surface& target, int32_t factor) {
    const int32_t left = std::max(area.left, 0);
    const int32_t top = std::max(area.top, 0);
    const int32_t right = std::min({area.right, source.Width(), (target.Width() + factor - 1) / factor});
    const int32_t bottom = std::min({area.bottom, source.Height(), (target.Height() + factor - 1) / factor});
    for (int32_t y = top; y < bottom; ++y) {
        const uint32_t* from = source.Row(y);
        for (int32_t dy = 0; dy < factor; ++dy) {
            const int32_t ty = y * factor + dy;
            if (ty >= target.Height())
                break;
            uint32_t* to = target.Row(ty);
            for (int32_t x = left; x < right; ++x) {
                const int32_t end = std::min((x + 1) * factor, target.Width());
                std::fill(to + x * factor, to + end, from[x]);
            }
        }
    }
}

}  // namespace mascot
