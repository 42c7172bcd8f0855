#pragma once
// Splits a polygon outline into convex pieces a physics body can hold.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Corners a single physics polygon may have.
constexpr size_t kMaxPolygonCorners = 8;

// The convex hull of the points, counter-clockwise, without collinear or repeated corners.
// Concave outlines become their hull. Fewer than 3 corners means the points enclose no area.
std::vector<Vec2> convexHull(std::vector<Vec2> points);

// The hull cut into a fan of convex pieces of at most kMaxPolygonCorners corners each,
// all sharing the hull's first corner. Empty when the points enclose no area.
std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& points);

}  // namespace engine
