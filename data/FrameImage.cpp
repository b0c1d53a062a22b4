/*
 * Locates one frame image inside the container's bytes, checking only its placement words and DIB
 * header on creation and bounding the colour table and bits each time they are asked for.
 */
#include "data/FrameImage.h"

#include "data/ByteReader.h"
#include "data/ContainerLayout.h"

namespace mascot {

using namespace layout;

std::optional<FrameImage> FrameImage::At(std::span<const uint8_t> container, uint64_t start) {
    const ByteReader reader(container);
    const auto x = reader.U16At(start + kImgX);
    const auto y = reader.U16At(start + kImgY);
    const auto header = ReadDibHeader(reader, start + kImgDib);
    // Any of the three reads running past the end leaves no image.
    if (!x || !y || !header)
        return std::nullopt;
    FrameImage image;
    image.m_container = container;
    image.m_start = start;
    image.m_x = *x;
    image.m_y = *y;
    image.m_header = *header;
    return image;
}

std::span<const uint8_t> FrameImage::DibHeaderBytes() const {
    // Cannot leave the container: At has already read these 40 bytes.
    return m_container.subspan(static_cast<size_t>(m_start + kImgDib), kDibHeaderSize);
}

std::optional<std::span<const uint8_t>> FrameImage::ColourTable() const {
    return ByteReader(m_container)
        .BytesAt(m_start + kImgColourTable, 4ull * ColourTableEntries())
        .ToOptional();
}

std::optional<std::span<const uint8_t>> FrameImage::Bits() const {
    return ByteReader(m_container)
        .TailAt(m_start + kImgColourTable + 4ull * ColourTableEntries())
        .ToOptional();
}

std::span<const uint8_t> FrameImage::Dib() const {
    return m_container.subspan(static_cast<size_t>(m_start + kImgDib));
}

}  // namespace mascot
