#pragma once
// A wandering eye pupil: glides from point to point of the circle of moveRadius round where it
// starts, each point drawn at a random angle (on the circle, never inside it).
#include "engine/scene/component.h"

namespace game {

class EyePupilController : public engine::Component {
public:
    float moveRadius = 1;  // world units
    float moveSpeed = 1;   // world units per second
    engine::Vec3 centerPosition;
    engine::Vec3 targetPosition;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void pickTarget();
};

}  // namespace game
