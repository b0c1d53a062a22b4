// The core's Region as a window region.
#pragma once

#include "backends/win32/Win32Api.h"
#include "render/Region.h"

namespace mascot::win32 {

// A new region handle with exactly the region's pixels (an empty region for an empty one), or
// null when the system refuses. The caller owns it until it hands it to SetWindowRgn.
HRGN RegionToHrgn(const Region& region);

}  // namespace mascot::win32
