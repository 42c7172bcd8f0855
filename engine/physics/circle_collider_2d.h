#pragma once
#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;  // local units; scaled by the larger of the object's scale factors

    void reflect(Fields& f) override;

protected:
    void buildShapes(ShapeBuilder& builder) const override;
    void appendShapeFields(std::vector<float>& out) const override;
};

}  // namespace engine
