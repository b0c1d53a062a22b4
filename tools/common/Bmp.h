// Windows bitmap files as pictures, for packing characters from the pictures people draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/common/Png.h"
#include "tools/common/ToolResult.h"

namespace mascot {

// The picture in the bytes of a BMP file: "BM", the 14-byte file header, a 40-byte DIB header,
// the colour table and uncompressed bottom-up rows of 1, 4, 8, 24 or 32 bits per pixel. Every
// pixel comes out opaque. Fails for any other form (the larger headers some editors write among
// them) or when the rows run past the end.
ToolResult<Picture> DecodeBmp(std::span<const uint8_t> bytes);

// A PNG or a BMP file, chosen by its first bytes.
ToolResult<Picture> ReadPicture(const std::string& path);

}  // namespace mascot
