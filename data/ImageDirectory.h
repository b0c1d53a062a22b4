// The image directory: frame size and the offsets of the frame images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "data/FrameImage.h"
#include "data/OffsetTable.h"

namespace mascot {

class ImageDirectory {
public:
    // The directory at `offset` of `container`; nothing unless its 8-byte fixed part lies inside.
    static std::optional<ImageDirectory> At(std::span<const uint8_t> container, uint64_t offset);

    uint64_t Offset() const { return m_offset; }
    uint16_t ImageCount() const { return m_images.Count(); }
    uint16_t FrameWidth() const { return m_frameWidth; }
    uint16_t FrameHeight() const { return m_frameHeight; }

    // The images' offsets, counted from the directory's start.
    const OffsetTable& ImageOffsets() const { return m_images; }
    // Frame image n; nothing when its offset is absent or its headers do not lie inside.
    std::optional<FrameImage> Image(uint16_t n) const;

private:
    std::span<const uint8_t> m_container;
    uint64_t m_offset = 0;
    OffsetTable m_images;
    uint16_t m_frameWidth = 0;
    uint16_t m_frameHeight = 0;
};

}  // namespace mascot
