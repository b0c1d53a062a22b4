/*
 * Reads the image directory's fixed part once and resolves frame images through its offset table,
 * each built on request.
 */
#include "data/ImageDirectory.h"

#include "data/ByteReader.h"
#include "data/ContainerLayout.h"

namespace mascot {

using namespace layout;

std::optional<ImageDirectory> ImageDirectory::At(std::span<const uint8_t> container, uint64_t offset) {
    auto fixed = ByteReader(container).BytesAt(offset, kDirFixedSize);
    if (!fixed)
        return std::nullopt;
    ImageDirectory directory;
    directory.m_container = container;
    directory.m_offset = offset;
    // Count, frame width and frame height come from the checked fixed bytes; the entries are read
    // only when asked for and count from the directory's start, so the table's base is `offset`.
    directory.m_images =
        OffsetTable(container, offset, kDirImageOffsets, LoadU16(fixed->data() + kDirImageCount));
    directory.m_frameWidth = LoadU16(fixed->data() + kDirFrameWidth);
    directory.m_frameHeight = LoadU16(fixed->data() + kDirFrameHeight);
    return directory;
}

std::optional<FrameImage> ImageDirectory::Image(uint16_t n) const {
    const auto at = m_images.Target(n);
    if (!at)
        return std::nullopt;
    return FrameImage::At(m_container, *at);
}

}  // namespace mascot
