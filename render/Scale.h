// A mascot drawn larger than its frames, for screens with many pixels to the inch: every pixel
// becomes a square of `factor` pixels (nearest neighbour, so pixel art stays crisp), and the shape
// grows with the picture so that it matches the pixels exactly.
#pragma once

#include <cstdint>

#include "ports/Types.h"
#include "render/Region.h"
#include "render/Surface.h"

namespace mascot {

// The factors the mascot can be drawn at.
inline constexpr int32_t kMinScale = 1;
inline constexpr int32_t kMaxScale = 4;

// The factor a mascot is drawn at: `setting` 1 to kMaxScale forces it; 0 (and any value outside
// the range, which only a hand-edited settings file holds) follows the screen's own scale factor,
// `screenScale` (1 for an ordinary screen, 2 for one at 200 %): 2 from 1.75, 3 from 2.75, else 1.
int32_t ChooseScale(int32_t setting, double screenScale);

// `region` with every coordinate multiplied by `factor` (1 to kMaxScale).
Region ScaleRegion(const Region& region, int32_t factor);

// Copies the pixels of `area` of `source`, each as a `factor` × `factor` square, to the same place
// of `target` scaled by `factor`; what falls outside either surface is clipped.
void ScaleBlit(const Surface& source, const Rect& area, Surface& target, int32_t factor);

}  // namespace mascot
