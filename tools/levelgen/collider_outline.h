#pragma once
// A convex polygon around a sprite's opaque pixels, for PolygonCollider2D: the convex hull,
// thinned to at most `maxPoints` corners by dropping the corner whose removal loses least area.
#include <vector>

#include "engine/core/bitmap.h"
#include "engine/core/math.h"

namespace levelgen {

// Points in world units around the sprite's centre (y up), counter-clockwise.
std::vector<engine::Vec2> convexOutline(const engine::Bitmap& sprite, size_t maxPoints = 8);

}  // namespace levelgen
