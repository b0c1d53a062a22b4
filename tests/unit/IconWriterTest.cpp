#include <gtest/gtest.h>

#include "data/ByteReader.h"
#include "tools/common/IconWriter.h"

namespace mascot {
namespace {

// A 4 x 2 frame whose shape is its left half; the icon is 4 x 4: the shape's 2 x 2 box, scaled
// up and centred, is the whole icon, so each icon pixel shows the frame pixel it came from.
TEST(IconWriterTest, ShowsTheShapedPartOpaqueAndTheRestTransparent) {
    Surface frame(4, 2);
    frame.SetPixel(0, 0, 0x112233);
    frame.SetPixel(1, 0, 0x445566);
    frame.SetPixel(0, 1, 0x778899);
    frame.SetPixel(1, 1, 0xAABBCC);
    Region shape = Region::FromRect(Rect{0, 0, 2, 2});
    const int32_t sizes[] = {4};
    const std::vector<uint8_t> ico = WriteIcon(frame, shape, sizes);

    ByteReader r(ico);
    EXPECT_EQ(r.U16At(2).ValueOr(0), 1);  // an icon
    ASSERT_EQ(r.U16At(4).ValueOr(0), 1);  // one image
    EXPECT_EQ(r.U8At(6).ValueOr(0), 4);
    const uint32_t offset = r.U32At(18).ValueOr(0);
    const uint32_t size = r.U32At(14).ValueOr(0);
    ASSERT_EQ(offset + size, ico.size());
    EXPECT_EQ(r.I32At(offset + 8).ValueOr(0), 8);  // twice the height: colour and mask
    // Rows are stored bottom up; icon row 0 (top) is the last colour row.
    auto pixel = [&](int x, int y) { return r.U32At(offset + 40 + ((3 - y) * 4 + x) * 4).ValueOr(0); };
    EXPECT_EQ(pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(pixel(3, 0), 0xFF445566u);
    EXPECT_EQ(pixel(0, 3), 0xFF778899u);
    EXPECT_EQ(pixel(3, 3), 0xFFAABBCCu);
    // Every mask bit clear: nothing of the icon lies outside the shape.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(r.U8At(offset + 40 + 64 + row * 4).ValueOr(0xFF), 0) << "mask row " << row;
}

TEST(IconWriterTest, AnEmptyShapeGivesATransparentIcon) {
    const Surface frame(3, 3, 0xFFFFFF);
    const int32_t sizes[] = {16};
    const std::vector<uint8_t> ico = WriteIcon(frame, Region(), sizes);
    ByteReader r(ico);
    const uint32_t offset = r.U32At(18).ValueOr(0);
    for (int i = 0; i < 16 * 16; ++i)
        ASSERT_EQ(r.U32At(offset + 40 + i * 4).ValueOr(1), 0u) << "pixel " << i;
    for (int row = 0; row < 16; ++row)
        ASSERT_EQ(r.U16At(offset + 40 + 1024 + row * 4).ValueOr(0), 0xFFFF) << "mask row " << row;
}

}  // namespace
}  // namespace mascot
