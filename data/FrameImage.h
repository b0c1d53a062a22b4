// One frame image of the container: where it goes in the frame, and a device-independent bitmap
// (40-byte header, colour table, pixel rows or a packed mask), read in place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "data/DibHeader.h"

namespace mascot {

class FrameImage {
public:
    // The image starting at `start` of `container`. Nothing unless its placement, file header
    // and 40-byte DIB header all lie inside; the colour table and the bits are checked when
    // asked for.
    static std::optional<FrameImage> At(std::span<const uint8_t> container, uint64_t start);

    // Where the image starts, counted from the container's start.
    uint64_t Offset() const { return m_start; }
    // Frame column and row (0 = top) of the image's left and top edge.
    uint16_t X() const { return m_x; }
    uint16_t Y() const { return m_y; }

    // The DIB header's fields, as stored, decoded once.
    const DibHeader& Header() const { return m_header; }
    std::span<const uint8_t> DibHeaderBytes() const;
    uint32_t HeaderSize() const { return m_header.headerSize; }
    int32_t Width() const { return m_header.width; }
    int32_t Height() const { return m_header.height; }  // positive: rows stored bottom-up
    uint16_t Planes() const { return m_header.planes; }
    uint16_t BitCount() const { return m_header.bitCount; }
    uint32_t Compression() const { return m_header.compression; }
    uint32_t SizeImage() const { return m_header.sizeImage; }
    uint32_t ColoursUsed() const { return m_header.coloursUsed; }
    uint32_t ColoursImportant() const { return m_header.coloursImportant; }

    bool IsPackedMask() const { return m_header.IsPackedMask(); }
    uint32_t ColourTableEntries() const { return m_header.ColourTableEntries(); }
    // The colour table (4 bytes per entry: blue, green, red, 0), right after the 40-byte DIB
    // header. Nothing when it runs past the end of the container.
    std::optional<std::span<const uint8_t>> ColourTable() const;
    // The pixel bits: from behind the colour table to the end of the container (a packed mask
    // has no length of its own). Nothing when the colour table already runs past the end.
    std::optional<std::span<const uint8_t>> Bits() const;
    uint64_t RowStride() const { return m_header.RowStride(); }
    uint64_t PlainBitsSize() const { return m_header.PlainBitsSize(); }
    // The whole DIB: from its header to the end of the container.
    std::span<const uint8_t> Dib() const;

private:
    std::span<const uint8_t> m_container;
    uint64_t m_start = 0;
    uint16_t m_x = 0;
    uint16_t m_y = 0;
    DibHeader m_header;
};

}  // namespace mascot
