#pragma once
// Wanders within a rectangle centred where it starts: walks to a random point of it, then to
// another, in the plane z = 0.
#include "engine/scene/component.h"

namespace game {

class RandomMovement : public engine::Component {
public:
    float moveableAreaWidth = 0, moveableAreaHeight = 0;  // world units, set in the scene
    engine::Vec2 moveableAreaCenter;                      // its position at start
    engine::Vec3 targetPosition;
    float moveSpeed = 2;  // world units per second

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void pickTarget();
};

}  // namespace game
