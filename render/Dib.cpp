#include "render/Dib.h"

namespace mascot {
namespace {

// The bitmap of `header`, which lies at the start of `bytes`.
Result<Dib, DibFault> DibOf(const DibHeader& header, std::span<const uint8_t> bytes) {
    if (header.headerSize != kDibHeaderSize)
        return DibFault::kHeaderSize;
    if (header.width <= 0 || header.height <= 0)
        return DibFault::kNonPositiveSize;
    const auto table = ByteReader(bytes).BytesAt(kDibHeaderSize, 4ull * header.ColourTableEntries());
    if (!table)
        return DibFault::kTruncatedColorTable;
    Dib dib;
    dib.width = header.width;
    dib.height = header.height;
    dib.bitCount = header.bitCount;
    dib.compression = header.compression;
    dib.colorTable = *table;
    dib.bits = bytes.subspan(kDibHeaderSize + table->size());
    return dib;
}

}  // namespace

uint64_t Dib::RowBytes() const {
    const uint64_t rowBits = uint64_t(width > 0 ? width : 0) * bitCount;
    return (rowBits + 31) / 32 * 4;
}

bool Dib::HasAllRows() const {
    const uint64_t row = RowBytes();
    if (row == 0 || height <= 0)
        return false;
    // Divide rather than multiply: a hostile width times height may not fit in 64 bits.
    return uint64_t(height) <= bits.size() / row;
}

Result<Dib, DibFault> ParseDib(std::span<const uint8_t> bytes) {
    const auto header = ReadDibHeader(ByteReader(bytes));
    if (!header)
        return DibFault::kTruncatedHeader;
    return DibOf(*header, bytes);
}

Result<Dib, DibFault> ParseDib(const FrameImage& image) {
    return DibOf(image.Header(), image.Dib());
}

}  // namespace mascot
