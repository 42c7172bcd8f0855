/*
 * Takes circles and outlines from an object's local space through world space into the frame of
 * the body that carries them, and collects them in shapes_ until take() moves them out.
 */
#include "engine/physics/shape_builder.h"

#include <cmath>

#include "engine/physics/convex_pieces.h"
#include "engine/scene/game_object.h"

namespace engine {

ShapeBuilder::ShapeBuilder(const GameObject& object, Vec2 bodyPosition, float bodyDegrees)
    : object_(object),
      bodyPosition_(bodyPosition),
      cos_(std::cos(-bodyDegrees * kDegToRad)),
      sin_(std::sin(-bodyDegrees * kDegToRad)) {}

Vec2 ShapeBuilder::toBody(Vec2 local) const {
    Vec2 d = object_.transformPoint(local) - bodyPosition_;
    // With the body at 90 degrees cos_ is 0 and sin_ is -1, so a world offset of (0, 2) becomes
    // (2, 0).
    return {cos_ * d.x - sin_ * d.y, sin_ * d.x + cos_ * d.y};
}

void ShapeBuilder::circle(Vec2 localCenter, float localRadius) {
    Vec2 scale = object_.lossyScale();
    float radius = localRadius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Written as a negation so that a NaN radius is dropped along with zero and negative ones.
    if (!(radius > 0)) return;
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Circle;
    shape.center = toBody(localCenter);
    shape.radius = radius;
    shapes_.push_back(std::move(shape));
}

void ShapeBuilder::polygon(const std::vector<Vec2>& localPoints) {
    std::vector<Vec2> placed;
    placed.reserve(localPoints.size());
    for (Vec2 p : localPoints) placed.push_back(toBody(p));
    for (auto& piece : convexPieces(placed)) {
        ColliderShape shape;
        shape.kind = ColliderShape::Kind::Polygon;
        shape.points = std::move(piece);
        shapes_.push_back(std::move(shape));
    }
}

}  // namespace engine
