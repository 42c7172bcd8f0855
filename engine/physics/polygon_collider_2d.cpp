/*
 * Shifts the outline's points by the collider's offset and hands them over as one polygon, and
 * appends the same points unshifted, x before y, to a list of floats.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/physics/shape_builder.h"

namespace engine {

void PolygonCollider2D::reflect(Fields& f) {
    Collider2D::reflect(f);
    f.field("points", points);
}

void PolygonCollider2D::buildShapes(ShapeBuilder& builder) const {
    std::vector<Vec2> placed;
    placed.reserve(points.size());
    for (Vec2 p : points) placed.push_back(p + offset);
    builder.polygon(placed);
}

void PolygonCollider2D::appendShapeFields(std::vector<float>& out) const {
    for (Vec2 p : points) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
}

}  // namespace engine
