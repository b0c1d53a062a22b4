/*
 * Checks that BuildPalette turns a 1-, 4- or 8-bit image's colour table into a palette of red,
 * green, blue entries, and that it fails and clears the palette for a 24-bit image or no image.
 */
#include <gtest/gtest.h>

#include "render/Palette.h"
#include "support/DibBuilder.h"

namespace mascot {
namespace {

std::optional<Dib> ImageOf(const std::vector<uint8_t>& bytes) {
    return ParseDib(bytes).ToOptional();
}

// Fills all ColorTableEntries(bitCount) table entries with 24-bit colours that change with both
// seed and k, so no two entries match by chance; every pixel is index 0, since only the table
// matters here.
std::vector<uint8_t> IndexedImage(uint16_t bitCount, uint32_t seed) {
    std::vector<uint32_t> table;
    for (uint32_t k = 0; k < ColorTableEntries(bitCount); ++k)
        table.push_back((seed * 0x9E3779B1u + k * 0x01020304u) & 0xFFFFFF);
    return test::MakeDib(4, 4, bitCount, table, [](int32_t, int32_t) { return 0u; });
}

// A 24-bit image has no colour table, so it is the case where no palette can be built.
std::vector<uint8_t> TrueColourImage() {
    return test::MakeDib(4, 4, 24, {}, [](int32_t x, int32_t y) { return uint32_t(x * 16 + y); });
}

TEST(PaletteTest, BuiltFromTheColourTableAsRedGreenBlue) {
    struct Case {
        uint16_t bitCount;
        size_t entries;
    };
    const Case cases[] = {{1, 2}, {4, 16}, {8, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        const std::vector<uint8_t> bytes = IndexedImage(c.bitCount, c.bitCount);
        PalettePtr object;
        ASSERT_TRUE(BuildPalette(ImageOf(bytes), object));
        ASSERT_TRUE(object);
        ASSERT_EQ(object->entries.size(), c.entries);
        for (size_t k = 0; k < c.entries; ++k) {
            // The table holds blue, green, red, reserved at 40 + 4k.
            const uint8_t* quad = bytes.data() + 40 + 4 * k;
            // The reserved fourth byte of each quad is not copied; every palette entry ends in 0.
            EXPECT_EQ(object->entries[k], (PaletteEntry{quad[2], quad[1], quad[0], 0})) << "entry " << k;
        }
    }
}

TEST(PaletteTest, NoPaletteForDeeperImagesOrNoImage) {
    // The palette starts out set, so the expectation after a failed build shows that failure
    // clears it.
    PalettePtr object = std::make_shared<const Palette>();
    EXPECT_FALSE(BuildPalette(ImageOf(TrueColourImage()), object));
    EXPECT_FALSE(object);
    object = std::make_shared<const Palette>();
    EXPECT_FALSE(BuildPalette(std::nullopt, object));
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace mascot
