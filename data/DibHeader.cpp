/*
 * Decodes the 40-byte DIB header field by field from a bounds-checked slice, and derives the row
 * stride and plain bit size from width, height and bit count.
 */
#include "data/DibHeader.h"

namespace mascot {

using namespace layout;

uint64_t DibHeader::RowStride() const {
    if (width <= 0 || bitCount == 0)
        return 0;
    const uint64_t bits = static_cast<uint64_t>(width) * bitCount;
    // Rounds the bit width up to whole 32-bit words: width 10 at 1 bit is 10 bits, (10 + 31) / 32
    // = 1 word, so 4 bytes.
    return (bits + 31) / 32 * 4;
}

uint64_t DibHeader::PlainBitsSize() const {
    // A negative height (rows stored top-down) also gives 0.
    if (height <= 0)
        return 0;
    return RowStride() * static_cast<uint64_t>(height);
}

ReadResult<DibHeader> ReadDibHeader(const ByteReader& reader, uint64_t position) {
    const auto bytes = reader.BytesAt(position, kDibHeaderSize);
    if (!bytes)
        return bytes.Error();
    // Every field lies inside the 40 bytes just taken, so these reads cannot fail.
    const ByteReader fields(*bytes, reader.Origin() + position);
    DibHeader header;
    header.headerSize = fields.U32At(kDibSize).Value();
    // Stored as unsigned; values of 2^31 or more come out negative here.
    header.width = static_cast<int32_t>(fields.U32At(kDibWidth).Value());
    header.height = static_cast<int32_t>(fields.U32At(kDibHeight).Value());
    header.planes = fields.U16At(kDibPlanes).Value();
    header.bitCount = fields.U16At(kDibBitCount).Value();
    header.compression = fields.U32At(kDibCompression).Value();
    header.sizeImage = fields.U32At(kDibSizeImage).Value();
    header.coloursUsed = fields.U32At(kDibColoursUsed).Value();
    header.coloursImportant = fields.U32At(kDibColoursImportant).Value();
    return header;
}

}  // namespace mascot
