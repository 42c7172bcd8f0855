#pragma once
#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

// An outline in local units. The physics takes its convex hull (a concave outline fills in),
// cut into a fan of pieces when the hull has more than 8 corners.
class PolygonCollider2D final : public Collider2D {
public:
    std::vector<Vec2> points;

    void reflect(Fields& f) override;

protected:
    void buildShapes(ShapeBuilder& builder) const override;
    void appendShapeFields(std::vector<float>& out) const override;
};

}  // namespace engine
