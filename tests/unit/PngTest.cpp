/*
 * Writes surfaces and window pictures to PNG files in the test's temporary directory, reads them
 * back with ReadPng and requires the very same pixels. A window picture takes its opacity from the
 * shape region: pixels inside the shape are opaque, and those outside are fully zero. Failed reads
 * and writes must return an error naming the cause or the path. The ImageCompare helpers are
 * checked too: a mismatch names the first differing pixel and leaves both pictures on disk as PNG
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/DrawDib.h"
#include "support/DibBuilder.h"
#include "support/ImageCompare.h"
#include "tools/common/Png.h"

namespace mascot {
namespace {

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "png_test_" + name;
}

// The uint8_t casts wrap on larger sizes: in a 37 by 21 gradient, x = 36 gives red 324 - 256 = 68
// and y = 20 gives green 260 - 256 = 4.
Surface Gradient(int32_t width, int32_t height) {
    Surface surface(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            surface.SetPixel(x, y, Rgb(uint8_t(x * 9), uint8_t(y * 13), uint8_t(x ^ y)));
    return surface;
}

TEST(PngTest, SurfaceRoundTripsExactly) {
    const Surface surface = Gradient(37, 21);
    const std::string path = TempPath("surface.png");
    const auto written = WritePng(path, surface);
    ASSERT_TRUE(written) << written.Error();
    const auto back = ReadPng(path);
    ASSERT_TRUE(back) << back.Error();
    // ReadPng returns a Picture, so the surface is converted with PictureOfSurface before the
    // comparison.
    EXPECT_TRUE(test::SamePicture("surface", PictureOfSurface(surface), *back));
}

// A drawn frame with a shape: what a person sees is the frame inside the outline and nothing
// around it.
TEST(PngTest, WindowPictureIsTransparentOutsideTheShape) {
    Surface backBuffer(112, 160);
    const std::vector<uint8_t> frame = test::MakeDib(
        112, 160, 24, {}, [](int32_t x, int32_t y) { return Rgb(uint8_t(x * 2), uint8_t(y), 0x80); });
    ASSERT_TRUE(DrawDibAt(backBuffer, 0, 0, test::ParseOrDie(frame)));
    const Region shape = test::RegionOfPixels(
        112, 160, [](int32_t x, int32_t y) { return test::MascotOutline(x, y, 112, 160); });

    const Picture picture = PictureOfWindow(backBuffer, &shape);
    for (int32_t y = 0; y < 160; ++y)
        for (int32_t x = 0; x < 112; ++x) {
            // Outside the shape the whole value is 0, colour included, not just the opacity bits.
            const uint32_t expected = shape.Contains(x, y) ? (kOpaque | backBuffer.Pixel(x, y)) : 0u;
            ASSERT_EQ(picture.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    // With no shape the window picture is the whole surface, opaque everywhere.
    EXPECT_EQ(PictureOfWindow(backBuffer, nullptr), PictureOfSurface(backBuffer));

    const std::string path = TempPath("window.png");
    const auto written = WritePng(path, picture);
    ASSERT_TRUE(written) << written.Error();
    const auto back = ReadPng(path);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_TRUE(test::SamePicture("window", picture, *back));
}

TEST(PngTest, FailuresSayWhy) {
    const auto empty = WritePng(TempPath("empty.png"), Surface());
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.Error().find("empty"), std::string::npos) << empty.Error();

    const auto noDirectory = WritePng("/nonexistent-directory/x.png", Gradient(2, 2));
    ASSERT_FALSE(noDirectory);
    EXPECT_NE(noDirectory.Error().find("/nonexistent-directory/x.png"), std::string::npos);

    const std::string garbage = TempPath("garbage.png");
    std::ofstream(garbage) << "not a picture at all";
    const std::string missing = TempPath("missing.png");
    // Covers a file that is not a PNG, a path with no file, an endless device and a directory;
    // each error must contain the path it failed on.
    for (const std::string& path : {garbage, missing, std::string("/dev/zero"), std::string("/tmp")}) {
        SCOPED_TRACE(path);
        const auto picture = ReadPng(path);
        ASSERT_FALSE(picture);
        EXPECT_NE(picture.Error().find(path), std::string::npos) << picture.Error();
    }
}

TEST(ImageCompareTest, NamesTheFirstDifferenceAndWritesBothPictures) {
    const Surface expected = Gradient(6, 5);
    Surface actual = expected;
    // Row order decides which difference comes first: (4, 2) is in row 2, so it is reported ahead
    // of (1, 3) even though that pixel has the smaller x.
    actual.SetPixel(4, 2, 0x123456);
    actual.SetPixel(1, 3, 0x654321);

    const ::testing::AssertionResult result = test::SameSurface("compare", expected, actual);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    // The reported value carries the opaque 0xFF top byte, so the message shows the picture value
    // and not the bare surface pixel.
    EXPECT_NE(message.find("(4, 2): 0xFF123456"), std::string::npos) << message;
    const std::string stem = test::PictureFileStem("compare");
    const auto written = ReadPng(stem + ".actual.png");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, PictureOfSurface(actual));
    EXPECT_TRUE(std::filesystem::exists(stem + ".expected.png"));

    // Surfaces of different heights never match, whatever their pixels.
    EXPECT_FALSE(test::SameSurface("size", Surface(6, 4), Surface(6, 5)));
    EXPECT_TRUE(test::SameSurface("same", expected, expected));
}

}  // namespace
}  // namespace mascot
