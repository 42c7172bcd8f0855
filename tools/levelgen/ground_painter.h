#pragma once
// Paints the strip of ground shown below a level's backdrop, where the camera's lower pan limit
// lets the view reach: the backdrop's bottom row carried down, darkening with depth, with soil
// mottling and a few pebbles, so the seam does not show.
#include <cstdint>

#include "engine/core/bitmap.h"

namespace levelgen {

// The view may end this many world units below the backdrop.
inline constexpr float kGroundWorldHeight = 6.0f;

engine::Bitmap paintGround(const engine::Bitmap& background, uint64_t seed, int height);

}  // namespace levelgen
