/*
 * Builds a box from four corners half the size away from the offset: size (2, 1) at offset (0, 0)
 * spans (-1, -0.5) to (1, 0.5).
 */
#include "engine/physics/box_collider_2d.h"

#include "engine/physics/shape_builder.h"

namespace engine {

void BoxCollider2D::reflect(Fields& f) {
    Collider2D::reflect(f);
    f.field("size", size);
}

void BoxCollider2D::buildShapes(ShapeBuilder& builder) const {
    Vec2 h = size * 0.5f;
    builder.polygon({offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                     offset + Vec2{-h.x, h.y}});
}

void BoxCollider2D::appendShapeFields(std::vector<float>& out) const {
    out.push_back(size.x);
    out.push_back(size.y);
}

}  // namespace engine
