/*
 * Passes offset and radius to the shape builder unscaled, and lists the radius so that changing it
 * builds the circle again.
 */
#include "engine/physics/circle_collider_2d.h"

#include "engine/physics/shape_builder.h"

namespace engine {

void CircleCollider2D::reflect(Fields& f) {
    Collider2D::reflect(f);
    f.field("radius", radius);
}

void CircleCollider2D::buildShapes(ShapeBuilder& builder) const {
    builder.circle(offset, radius);
}

void CircleCollider2D::appendShapeFields(std::vector<float>& out) const {
    out.push_back(radius);
}

}  // namespace engine
