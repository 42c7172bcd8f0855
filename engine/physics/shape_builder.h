#pragma once
// Turns a collider's local shapes (its object's units, offset applied) into shapes in its
// physics body's frame, following the object's whole world transform.
#include <vector>

#include "engine/physics/collider_shape.h"

namespace engine {

class GameObject;

class ShapeBuilder {
public:
    // bodyPosition and bodyDegrees: where the body that carries the shapes stands in the world.
    ShapeBuilder(const GameObject& object, Vec2 bodyPosition, float bodyDegrees);

    // A circle grows with the larger of the object's two scale factors.
    void circle(Vec2 localCenter, float localRadius);
    // Any outline: it is hulled and cut into pieces of at most 8 corners. Nothing is added
    // when the transformed outline encloses no area (a zero scale, say).
    void polygon(const std::vector<Vec2>& localPoints);

    std::vector<ColliderShape> take() { return std::move(shapes_); }

private:
    Vec2 toBody(Vec2 local) const;

    const GameObject& object_;
    Vec2 bodyPosition_;
    float cos_, sin_;  // of minus the body's rotation
    std::vector<ColliderShape> shapes_;
};

}  // namespace engine
