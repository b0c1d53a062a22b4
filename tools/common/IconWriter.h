// Windows icon files (.ico) from what the mascot shows: its frame and its shape.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/Region.h"
#include "render/Surface.h"
#include "tools/common/Png.h"

namespace mascot {

// An icon file with one 32-bit image (alpha and mask) per size in `sizes` (1 to 256 pixels
// square). The picture is the part of `frame` inside `shape`, cut to the shape's bounding box,
// centred on a square and scaled to each size; outside the shape it is transparent. An empty
// shape gives a fully transparent icon.
std::vector<uint8_t> WriteIcon(const Surface& frame, const Region& shape, std::span<const int32_t> sizes);

// One such image as a picture of `size` (1 to 256) pixels square, transparent outside the shape,
// for the PNG icons of a desktop's icon theme.
Picture IconPicture(const Surface& frame, const Region& shape, int32_t size);

}  // namespace mascot
