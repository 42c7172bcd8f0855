#pragma once
// Swings about the view axis, swingAngle degrees each way, on the game clock, and keeps its
// object on its pivot marker.
#include "engine/scene/component.h"

namespace game {

class PendulumMovement : public engine::Component {
public:
    engine::Ref<engine::GameObject> pivotPoint;  // set in the scene
    float swingSpeed = 2;                        // radians of the swing's phase per second
    float swingAngle = 30;                       // degrees

    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
