#pragma once
// On each press of the space key, slides its sprites over one second: moveDistance to the right,
// and on the next press back to x = 0.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class SpriteMovement : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> sprites;  // set in the scene
    float moveDistance = 2;                                // world units
    bool isMoving = false;

    void update() override;
    void reflect(engine::Fields& f) override;

private:
    engine::Routine slide(engine::Ref<engine::GameObject> sprite, engine::Vec3 target);
};

}  // namespace game
