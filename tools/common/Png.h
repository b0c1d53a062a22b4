// Pictures of the back buffer and of the mascot window as PNG files, for the tools, the tests
// and the people who look at their output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/Region.h"
#include "render/Surface.h"
#include "tools/common/ToolResult.h"

namespace mascot {

// 32-bit pixels 0xAARRGGBB, rows top to bottom. Alpha 0 is fully transparent.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

inline constexpr uint32_t kOpaque = 0xFF000000;

// The surface as it is, every pixel opaque.
Picture PictureOfSurface(const Surface& surface);
// What a person sees of the mascot window: the surface where the shape covers it, transparent
// (0x00000000) elsewhere. A null shape is the plain rectangular window.
Picture PictureOfWindow(const Surface& surface, const Region* shape);

// Writes an 8-bit RGBA PNG; fails when libpng cannot write it (an empty picture among others).
ToolResult<Done> WritePng(const std::string& path, const Picture& picture);
// Writes an 8-bit RGB PNG of the surface.
ToolResult<Done> WritePng(const std::string& path, const Surface& surface);

// Reads any PNG libpng understands as 8-bit RGBA; fails when the file cannot be read (as
// ReadBinaryFile), is not a PNG, or is larger than 16384 x 16384 pixels.
ToolResult<Picture> ReadPng(const std::string& path);
// The same for the bytes of a PNG file; messages name `path`.
ToolResult<Picture> DecodePng(std::span<const uint8_t> file, const std::string& path);

}  // namespace mascot
