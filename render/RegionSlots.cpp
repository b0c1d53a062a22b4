/*
 * Hands out the lowest free of the fixed slots, fills a build slot with a mask built from the
 * looked-up image, and turns a slot number into the shape to apply.
 */
#include "render/RegionSlots.h"

namespace mascot {

uint16_t RegionSlots::AllocRegionSlot(uint8_t kind, uint16_t n) {
    uint16_t slot = 0;
    // A slot is free when its pointer is null; with slots 0 and 2 taken the scan stops at 1.
    while (slot < kSlotCount && m_slots[slot])
        ++slot;
    if (slot == kSlotCount)
        return kNoSlot;
    if (kind != kKindBuild)
        return slot;

    auto mask = std::make_unique<CMaskRgn>();
    if (m_images) {
        if (const std::optional<Dib> image = m_images(n)) {
            // Without a frame callback, kNoClip stands in for both sides of the size.
            const Rect frame = m_frame ? m_frame() : Rect{0, 0, CMaskRgn::kNoClip, CMaskRgn::kNoClip};
            mask->BuildFromMask(*image, frame.Width(), frame.Height());
        }
    }
    // The build's result is not looked at: a slot may hold a mask without a region.
    m_slots[slot] = std::move(mask);
    return slot;
}

std::optional<Region> RegionSlots::RegionToApply(uint16_t s) const {
    if (s >= kSlotCount)
        return std::nullopt;
    const CMaskRgn* mask = m_slots[s].get();
    if (mask && mask->HasRegion())
        return *mask->GetRegion();
    return Region::FromRect(Rect{0, 0, 1, 1});
}

void RegionSlots::FreeRegionSlots() {
    for (std::unique_ptr<CMaskRgn>& slot : m_slots)
        slot.reset();
}

}  // namespace mascot
