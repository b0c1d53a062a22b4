/*
 * Tests ParseDib on headers made by DibHeader: where the colour table and the pixel bits start,
 * the word-aligned row size, whether the buffer holds every row, and the DibFault given for each
 * rejected form. The parsed spans are compared by address with the given vector, so they point
 * into it. DibHeader's output is the 40-byte header plus the full colour table, which is why one
 * pushed byte becomes the whole of the bits.
 */
#include <gtest/gtest.h>

#include "data/ByteWriter.h"
#include "render/Dib.h"
#include "support/DibBuilder.h"

namespace mascot {
namespace {

using test::DibHeader;

TEST(DibTest, FindsTheColourTableAndTheBitsBehindTheHeader) {
    struct Case {
        uint16_t bitCount;
        size_t tableBytes;
    };
    // The table has 4 bytes per entry and 2^bitCount entries for 1, 4 and 8 bits (2, 16 and 256
    // entries); the deeper forms have no table.
    const Case cases[] = {{1, 8}, {4, 64}, {8, 1024}, {24, 0}, {16, 0}, {32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        std::vector<uint8_t> bytes = DibHeader(3, 2, c.bitCount, 0);
        bytes.push_back(0xAB);  // first byte of the bits
        const auto dib = ParseDib(bytes);
        ASSERT_TRUE(dib);
        EXPECT_EQ(dib->width, 3);
        EXPECT_EQ(dib->height, 2);
        EXPECT_EQ(dib->bitCount, c.bitCount);
        // The table starts right after the 40-byte header.
        EXPECT_EQ(dib->colorTable.data(), bytes.data() + 40);
        EXPECT_EQ(dib->colorTable.size(), c.tableBytes);
        EXPECT_EQ(dib->bits.data(), bytes.data() + 40 + c.tableBytes);
        EXPECT_EQ(dib->bits.size(), 1u);
    }
}

TEST(DibTest, RowsArePaddedToWholeWords) {
    struct Case {
        int32_t width;
        uint16_t bitCount;
        uint64_t rowBytes;
    };
    // Row bytes are the row's bits rounded up to 32-bit words: 33 pixels at 1 bit take 2 words, or
    // 8 bytes; 3 pixels at 24 bits are 72 bits, or 3 words, or 12 bytes.
    const Case cases[] = {{112, 1, 16}, {1, 1, 4},     {33, 1, 8},  {10, 4, 8},  {8, 4, 4},
                          {5, 8, 8},    {112, 8, 112}, {3, 24, 12}, {4, 24, 12}, {112, 24, 336}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " pixels at " << c.bitCount << " bits");
        const std::vector<uint8_t> bytes = DibHeader(c.width, 1, c.bitCount, 0);
        EXPECT_EQ(ParseDib(bytes)->RowBytes(), c.rowBytes);
    }
}

TEST(DibTest, HasAllRowsOnlyWhenEveryRowIsInside) {
    std::vector<uint8_t> bytes = DibHeader(5, 3, 8, 0);
    // Five 8-bit pixels pad to 8 bytes a row, so 3 rows need 24 bytes; this buffer is one byte
    // short.
    bytes.resize(bytes.size() + 3 * 8 - 1);
    EXPECT_FALSE(ParseDib(bytes)->HasAllRows());
    bytes.push_back(0);
    EXPECT_TRUE(ParseDib(bytes)->HasAllRows());

    // A hostile size whose byte count does not fit in 64 bits must not wrap around.
    const std::vector<uint8_t> huge = DibHeader(0x7FFFFFFF, 0x7FFFFFFF, 24, 0);
    EXPECT_FALSE(ParseDib(huge)->HasAllRows());
}

TEST(DibTest, RejectsFormsItDoesNotSupportAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DibFault fault;
    };
    std::vector<uint8_t> core = DibHeader(4, 4, 8, 0);
    // The header's first 32-bit field is its size, and only 40 is accepted, so 12 and 124 give
    // kHeaderSize.
    ByteWriter(core).U32At(0, 12);
    std::vector<uint8_t> v5 = DibHeader(4, 4, 8, 0);
    ByteWriter(v5).U32At(0, 124);
    std::vector<uint8_t> highBits = DibHeader(4, 4, 8, 0);
    ByteWriter(highBits).U32At(0, 0x10028);  // low 16 bits say 40, the field does not
    std::vector<uint8_t> shortTable = DibHeader(4, 4, 8, 0);
    // One byte short of the 256 x 4 table bytes that an 8-bit image needs.
    shortTable.resize(40 + 1023);
    std::vector<uint8_t> cut = DibHeader(4, 4, 24, 0);
    // One byte short of the 40-byte header.
    cut.resize(39);
    const Case cases[] = {
        {"39 bytes", cut, DibFault::kTruncatedHeader},
        {"nothing", {}, DibFault::kTruncatedHeader},
        {"core header", core, DibFault::kHeaderSize},
        {"v5 header", v5, DibFault::kHeaderSize},
        {"header size 0x10028", highBits, DibFault::kHeaderSize},
        {"width 0", DibHeader(0, 4, 24, 0), DibFault::kNonPositiveSize},
        {"height 0", DibHeader(4, 0, 24, 0), DibFault::kNonPositiveSize},
        {"top-down", DibHeader(4, -4, 24, 0), DibFault::kNonPositiveSize},
        {"negative width", DibHeader(-4, 4, 24, 0), DibFault::kNonPositiveSize},
        {"colour table cut short", shortTable, DibFault::kTruncatedColorTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dib = ParseDib(c.bytes);
        ASSERT_FALSE(dib);
        // Error() on a failed result gives the fault that ParseDib reported.
        EXPECT_EQ(dib.Error(), c.fault);
    }
}

}  // namespace
}  // namespace mascot
