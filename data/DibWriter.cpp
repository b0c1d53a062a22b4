/*
 * Builds device-independent bitmaps in memory: a header plus colour table, then rows written
 * bottom-up from top-down pixel input, at 1, 4, 8 or 24 bits. Indexed and RGB images are built
 * directly. A mask is first turned into a two-entry 1-bit image. The packed form replaces that
 * image's plain rows with the run-length stream from PackMaskBits and sets compression and
 * size-image to match.
 */
#include "data/DibWriter.h"

#include <algorithm>

#include "data/ByteWriter.h"
#include "data/ContainerLayout.h"

namespace mascot {

using namespace layout;

namespace {

uint32_t PaletteEntries(uint16_t bitCount) {
    // Only 1 to 8 bits carry a table; 8 bits gives 256 entries, 24 gives none.
    return bitCount <= 8 ? (1u << bitCount) : 0;
}

// Header and colour table; the caller appends the bits.
std::vector<uint8_t> DibHead(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                             std::span<const uint32_t> palette) {
    const uint32_t entries = PaletteEntries(bitCount);
    // Zero-filled, so size-image, the colour counts and any palette entry not supplied stay 0.
    std::vector<uint8_t> dib(kDibHeaderSize + 4 * entries, 0);
    ByteWriter(dib)
        .U32At(kDibSize, kDibHeaderSize)
        .U32At(kDibWidth, static_cast<uint32_t>(width))
        .U32At(kDibHeight, static_cast<uint32_t>(height))
        .U16At(kDibPlanes, 1)
        .U16At(kDibBitCount, bitCount)
        .U32At(kDibCompression, compression);
    // A palette shorter than the table leaves the remaining entries black; extra palette values
    // are dropped.
    for (uint32_t i = 0; i < entries && i < palette.size(); ++i) {
        const size_t at = kDibHeaderSize + 4 * i;
        dib[at] = static_cast<uint8_t>(palette[i]);            // blue
        dib[at + 1] = static_cast<uint8_t>(palette[i] >> 8);   // green
        dib[at + 2] = static_cast<uint8_t>(palette[i] >> 16);  // red
    }
    return dib;
}

template <typename Pixel>
Pixel PixelAt(std::span<const Pixel> pixels, int32_t width, int32_t x, int32_t row) {
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
    // A pixel span shorter than width × height yields 0 for the missing pixels.
    return index < pixels.size() ? pixels[index] : Pixel{0};
}

// The rows bottom-up at 1, 4 or 8 bits per pixel.
std::vector<uint8_t> IndexedRows(int32_t width, int32_t height, uint16_t bitCount,
                                 std::span<const uint8_t> indices) {
    const uint32_t stride = DibRowStride(width, bitCount);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(std::max(height, 0)), 0);
    // Called only with 1, 4 or 8 bits, so this divides evenly and is never zero.
    const uint32_t perByte = 8u / bitCount;
    const uint8_t valueMask = static_cast<uint8_t>((1u << bitCount) - 1u);
    for (int32_t row = 0; row < height; ++row) {
        // Input row 0 is the top, so it lands in the last stored row.
        uint8_t* out = rows.data() + static_cast<size_t>(height - 1 - row) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t value = PixelAt(indices, width, x, row) & valueMask;
            // The leftmost pixel sits in the highest bits: at 4 bits perByte is 2, so x = 3 goes
            // to byte 1 with shift 0, the low nibble.
            const uint32_t shift = (perByte - 1u - static_cast<uint32_t>(x) % perByte) * bitCount;
            out[static_cast<uint32_t>(x) / perByte] |= static_cast<uint8_t>(value << shift);
        }
    }
    return rows;
}

}  // namespace

uint32_t DibRowStride(int32_t width, uint16_t bitCount) {
    if (width <= 0)
        return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4);
}

std::vector<uint8_t> MakeIndexedDib(int32_t width, int32_t height, uint16_t bitCount,
                                    std::span<const uint32_t> palette, std::span<const uint8_t> indices) {
    std::vector<uint8_t> dib = DibHead(width, height, bitCount, 0, palette);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8)
        return dib;
    const std::vector<uint8_t> rows = IndexedRows(width, height, bitCount, indices);
    ByteWriter(dib).U32At(kDibSizeImage, static_cast<uint32_t>(rows.size()));
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

std::vector<uint8_t> MakeRgbDib(int32_t width, int32_t height, std::span<const uint32_t> pixels) {
    std::vector<uint8_t> dib = DibHead(width, height, 24, 0, {});
    const uint32_t stride = DibRowStride(width, 24);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(std::max(height, 0)), 0);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* out = rows.data() + static_cast<size_t>(height - 1 - row) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t rgb = PixelAt(pixels, width, x, row);
            // Stored blue, green, red, taking blue from the lowest byte; width 5 uses 15 bytes of
            // a 16-byte stride.
            out[3 * x] = static_cast<uint8_t>(rgb);
            out[3 * x + 1] = static_cast<uint8_t>(rgb >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(rgb >> 16);
        }
    }
    ByteWriter(dib).U32At(kDibSizeImage, static_cast<uint32_t>(rows.size()));
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

std::vector<uint8_t> MakeMaskDib(int32_t width, int32_t height, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> bits(pixels.begin(), pixels.end());
    for (uint8_t& bit : bits)
        bit = bit != 0;
    const uint32_t blackWhite[] = {0x000000, 0xFFFFFF};
    return MakeIndexedDib(width, height, 1, blackWhite, bits);
}

std::vector<uint8_t> MakePackedMaskDib(int32_t width, int32_t height, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> plain = MakeMaskDib(width, height, pixels);
    // The plain rows start after the header and the two 4-byte palette entries.
    const size_t bitsAt = kDibHeaderSize + 8;
    const std::vector<uint8_t> packed = PackMaskBits(std::span<const uint8_t>(plain).subspan(bitsAt));
    plain.resize(bitsAt);
    ByteWriter(plain).U32At(kDibCompression, kPackedMaskCompression);
    ByteWriter(plain).U32At(kDibSizeImage, static_cast<uint32_t>(packed.size()));
    plain.insert(plain.end(), packed.begin(), packed.end());
    return plain;
}

std::vector<uint8_t> PackMaskBits(std::span<const uint8_t> rows) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rows.size();) {
        const uint8_t b = rows[i];
        // Runs of 0x00 or 0xFF bytes are coded as a marker byte and a count of at most 255: 300
        // zero bytes become 0xCC 255, then 0xCC 45.
        if (b == 0x00 || b == 0xFF) {
            size_t run = 1;
            while (i + run < rows.size() && rows[i + run] == b && run < 255)
                ++run;
            out.push_back(b == 0x00 ? 0xCC : 0x33);
            out.push_back(static_cast<uint8_t>(run));
            i += run;
            continue;
        }
        out.push_back(b);
        // A literal byte equal to a marker is followed by a count of 0, so it cannot be read as a
        // run.
        if (b == 0xCC || b == 0x33)
            out.push_back(0x00);
        ++i;
    }
    return out;
}

}  // namespace mascot
