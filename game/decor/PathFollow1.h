#pragma once
// Walks round its markers in the plane z = 0 and mirrors its sprite to face each new marker:
// unmirrored only when the marker lies to its right. The target is the marker's position when it
// was chosen.
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PathFollow1 : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Points;  // set in the scene
    float moveSpeed = 0;                                  // world units per second
    engine::Ref<engine::SpriteRenderer> spriteRenderer;   // its own, taken at start
    int pointsIndex = 0;
    engine::Vec3 targetPosition;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
