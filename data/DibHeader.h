// The 40-byte header of a device-independent bitmap, decoded in one place for every reader: the
// container's frame-image view, the drawing code and the tools' BMP reader.
#pragma once

#include <cstdint>
#include <span>

#include "data/ByteReader.h"
#include "data/ContainerLayout.h"

namespace mascot {

struct DibHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;

    // A 1-bit image with compression 255: its bits are a packed mask stream.
    bool IsPackedMask() const { return bitCount == 1 && compression == layout::kPackedMaskCompression; }
    // The colour table entries every reader assumes (ColorTableEntries).
    uint32_t ColourTableEntries() const { return ColorTableEntries(bitCount); }
    // Bytes per stored row: the width in bits rounded up to 32, over 8. 0 unless the width and
    // the bit count are positive.
    uint64_t RowStride() const;
    // Bytes the plain rows take (stride x height); 0 unless width and height are positive.
    uint64_t PlainBitsSize() const;
};

// The header at `position` of `reader`'s bytes, as stored; fails only when its 40 bytes are not
// all there. Whether the fields make sense is for the caller to judge.
ReadResult<DibHeader> ReadDibHeader(const ByteReader& reader, uint64_t position = 0);

}  // namespace mascot
