// Enlarging the picture and the shape by whole factors.
#include <gtest/gtest.h>

#include "render/Scale.h"

namespace mascot {
namespace {

TEST(ScaleTest, TheFactorFromTheSettingAndTheScreen) {
    const struct {
        int32_t setting;
        double screen;
        int32_t factor;
    } cases[] = {
        {0, 1.0, 1}, {0, 1.25, 1}, {0, 1.74, 1}, {0, 1.75, 2}, {0, 2.0, 2}, {0, 2.74, 2},
        {0, 2.75, 3}, {0, 4.0, 3}, {0, 0.5, 1}, {1, 3.0, 1}, {2, 1.0, 2}, {4, 1.0, 4},
        // Out of range: only a hand-edited file says so; the screen decides.
        {5, 2.0, 2}, {-1, 1.0, 1}, {1000, 3.0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseScale(c.setting, c.screen), c.factor) << c.setting << " on " << c.screen;
}

TEST(ScaleTest, AScaledRegionHoldsExactlyTheEnlargedPixels) {
    // An L, a hole and a separate dot; bands that touch.
    Region region;
    region.AddRect(Rect{0, 0, 2, 3});
    region.AddRect(Rect{2, 2, 5, 3});
    region.AddRect(Rect{7, 0, 8, 1});
    region.AddRect(Rect{0, 4, 5, 6});
    region.Unite(Region());
    for (int32_t factor = 1; factor <= kMaxScale; ++factor) {
        const Region scaled = ScaleRegion(region, factor);
        Region expected;
        for (const Rect& r : region.Rects())
            expected.AddRect(Rect{r.left * factor, r.top * factor, r.right * factor, r.bottom * factor});
        // Equal regions have equal canonical forms: a scaled region is in that form too.
        EXPECT_EQ(scaled, expected) << factor;
        EXPECT_EQ(scaled.RectCount(), region.RectCount()) << factor;
        for (int32_t y = -1; y < 7 * factor; ++y)
            for (int32_t x = -1; x < 9 * factor; ++x)
                ASSERT_EQ(scaled.Contains(x, y), region.Contains(x / factor, y / factor) && x >= 0 && y >= 0)
                    << factor << ": " << x << "," << y;
    }
    EXPECT_TRUE(ScaleRegion(Region(), 3).IsEmpty());
}

TEST(ScaleTest, ABlitCopiesSquaresAndClipsToBothSurfaces) {
    Surface source(4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            source.SetPixel(x, y, static_cast<uint32_t>(y * 4 + x + 1));
    // The target is cut one pixel short of the enlarged source on the right.
    Surface target(4 * 2 - 1, 3 * 2, 0xEEEEEE);
    ScaleBlit(source, Rect{1, 1, 9, 9}, target, 2);
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
            const bool copied = x >= 2 && y >= 2;
            EXPECT_EQ(target.Pixel(x, y), copied ? source.Pixel(x / 2, y / 2) : 0xEEEEEEu) << x << "," << y;
        }
    // An area outside the source, or with a negative corner, copies only what exists.
    Surface again(8, 6, 0);
    ScaleBlit(source, Rect{-5, -5, 1, 1}, again, 2);
    EXPECT_EQ(again.Pixel(0, 0), 1u);
    EXPECT_EQ(again.Pixel(1, 1), 1u);
    EXPECT_EQ(again.Pixel(2, 0), 0u);
    ScaleBlit(source, Rect{10, 10, 20, 20}, again, 2);
    EXPECT_EQ(again.Pixel(7, 5), 0u);
}

}  // namespace
}  // namespace mascot
