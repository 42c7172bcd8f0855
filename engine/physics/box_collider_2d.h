#pragma once
#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};  // local units, centred on the offset

    void reflect(Fields& f) override;

protected:
    void buildShapes(ShapeBuilder& builder) const override;
    void appendShapeFields(std::vector<float>& out) const override;
};

}  // namespace engine
