#pragma once
// A collider's shapes in the frame of the physics body that carries them (world units, the
// body's position at the origin and its rotation undone).
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ColliderShape {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    Vec2 center;               // circles
    float radius = 0;          // circles
    std::vector<Vec2> points;  // polygons: convex, counter-clockwise, 3 to 8 corners
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
