/*
 * Decodes uncompressed bottom-up BMP bytes into a Picture with rows stored top-down, and picks BMP
 * or PNG decoding for a file on disk. DecodeBmp checks the "BM" signature and hands everything
 * after the 14-byte file header to ParseDib. It then rejects unsupported depths, compression and
 * oversized sides, and converts each stored row through PixelAt. PixelAt reads direct colour
 * itself, or takes an index from IndexAt and looks it up in the colour table. ReadPicture adds the
 * path to BMP errors itself, while the PNG decoder is given the path.
 */
#include "tools/common/Bmp.h"

#include "render/Dib.h"
#include "tools/common/BinaryFile.h"

namespace mascot {
namespace {

constexpr size_t kFileHeaderSize = 14;
// Caps each side before the pixel buffer is allocated, so a picture holds at most 16384 × 16384
// pixels.
constexpr int32_t kMaxSide = 16384;

// Bits `bitCount` wide at pixel x of a row, most significant first within a byte.
uint32_t IndexAt(std::span<const uint8_t> row, int32_t x, uint16_t bitCount) {
    const uint64_t bit = uint64_t(x) * bitCount;
    const uint8_t byte = row[bit / 8];
    // Counts from the top of the byte. For 4 bits at x = 3: bit 12, byte 1, shift 8 - 4 - 4 = 0,
    // so the low nibble. For 1 bit at x = 0 the shift is 7.
    const unsigned shift = 8 - bitCount - unsigned(bit % 8);
    return (byte >> shift) & ((1u << bitCount) - 1u);
}

uint32_t PixelAt(const Dib& dib, std::span<const uint8_t> row, int32_t x) {
    if (dib.bitCount >= 24) {
        // 24-bit pixels take 3 bytes and 32-bit pixels take 4. The bytes are read as blue, green,
        // red; the fourth byte of a 32-bit pixel is ignored, and kOpaque sets full alpha.
        const size_t at = size_t(x) * (dib.bitCount / 8);
        return kOpaque | (uint32_t{row[at + 2]} << 16) | (uint32_t{row[at + 1]} << 8) | row[at];
    }
    // Colour table entries are 4 bytes each, read as blue, green, red, with the fourth byte
    // unused.
    const size_t entry = size_t(IndexAt(row, x, dib.bitCount)) * 4;
    const auto& table = dib.colorTable;
    return kOpaque | (uint32_t{table[entry + 2]} << 16) | (uint32_t{table[entry + 1]} << 8) | table[entry];
}

}  // namespace

ToolResult<Picture> DecodeBmp(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::string("not a BMP file (no \"BM\" at its start)");
    const auto dib = ParseDib(bytes.subspan(kFileHeaderSize));
    if (!dib)
        return std::string(
            dib.Error() == DibFault::kHeaderSize
                ? "only BMP files with the 40-byte header are read (save as a plain Windows BMP)"
                : "the bitmap header is incomplete, top-down or of size 0");
    const uint16_t depth = dib->bitCount;
    if ((depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) || dib->compression != 0)
        return std::to_string(depth) + "-bit BMP with compression " + std::to_string(dib->compression) +
               " is not read (uncompressed 1, 4, 8, 24 or 32 bits only)";
    // Both the side cap and the row check must pass before width × height pixels are allocated.
    if (dib->width > kMaxSide || dib->height > kMaxSide || !dib->HasAllRows())
        return std::string("the pixel rows run past the end of the file");
    Picture picture{dib->width, dib->height, std::vector<uint32_t>(size_t(dib->width) * size_t(dib->height))};
    const size_t stride = size_t(dib->RowBytes());
    for (int32_t y = 0; y < dib->height; ++y) {
        // Rows are stored bottom row first.
        const auto row = dib->bits.subspan(size_t(dib->height - 1 - y) * stride, stride);
        for (int32_t x = 0; x < dib->width; ++x)
            picture.pixels[size_t(y) * size_t(dib->width) + size_t(x)] = PixelAt(*dib, row, x);
    }
    return picture;
}

ToolResult<Picture> ReadPicture(const std::string& path) {
    const auto bytes = ReadBinaryFile(path);
    if (!bytes)
        return bytes.Error();
    // Tests the same two bytes DecodeBmp tests, so shorter files and any other start go to the PNG
    // decoder, which reports its own errors.
    if (bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M') {
        auto picture = DecodeBmp(*bytes);
        if (!picture)
            return path + ": " + picture.Error();
        return picture;
    }
    return DecodePng(*bytes, path);
}

}  // namespace mascot
