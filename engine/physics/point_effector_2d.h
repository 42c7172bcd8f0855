#pragma once
// Pushes the dynamic bodies whose colliders overlap this object's trigger colliders away from
// the trigger's centre (positive forceMagnitude) or pulls them toward it (negative), once per
// physics step.
#include <cstdint>

#include "engine/scene/component.h"

namespace engine {

// Scene files give the number: 0 constant, 1 divided by distance, 2 by distance squared.
enum class EffectorForceMode2D { Constant = 0, InverseLinear = 1, InverseSquared = 2 };

class PointEffector2D final : public Component {
public:
    float forceMagnitude = 0;  // mass × units/s²; negative pulls in
    EffectorForceMode2D forceMode = EffectorForceMode2D::Constant;
    float distanceScale = 1;              // multiplies the distance the inverse modes divide by
    float drag = 0;                       // linear drag (1/s) on the bodies while they are inside
    uint32_t colliderMask = 0xffffffffu;  // layers of the colliders it acts on

    void reflect(Fields& f) override;
};

}  // namespace engine
