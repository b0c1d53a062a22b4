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

// The PNG icons of a desktop's theme show the same picture as the Windows icon: top row first,
// opaque inside the shape, transparent outside it, the shape's box centred on the square.
TEST(IconWriterTest, ThePictureForAnIconThemeIsTheIconsImage) {
    Surface frame(4, 2, 0x000000);
    frame.SetPixel(0, 0, 0x112233);
    frame.SetPixel(3, 1, 0xAABBCC);
    const Region shape = Region::FromRect(Rect{0, 0, 4, 2});
    const Picture picture = IconPicture(frame, shape, 4);
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 4);
    // The 4 x 2 box on a 4 x 4 square: rows 0 and 3 are outside it, rows 1 and 2 show the frame.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(picture.Pixel(x, 0), 0u) << x;
        EXPECT_EQ(picture.Pixel(x, 3), 0u) << x;
    }
    EXPECT_EQ(picture.Pixel(0, 1), 0xFF112233u);
    EXPECT_EQ(picture.Pixel(3, 2), 0xFFAABBCCu);
    EXPECT_EQ(picture.Pixel(1, 1), 0xFF000000u) << "a black pixel inside the shape stays opaque";
    EXPECT_EQ(IconPicture(frame, shape, 1000).width, 256) << "sizes are clamped to 256";
}

}  // namespace
}  // namespace mascot
