#pragma once
// A walking pirate: walks round its markers in the plane z = 0, facing each new one (mirrored
// unless it lies to the right), and at the seventh marker (index 6) turns idle for good. A path
// of fewer than seven markers is walked forever.
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PirateWalk : public engine::Component {
public:
    static constexpr int kRestingIndex = 6;

    std::vector<engine::Ref<engine::GameObject>> Points;  // set in the scene
    float moveSpeed = 0;                                  // world units per second
    engine::Ref<engine::Animator> animator;               // its "Walk" and "Idle" triggers
    engine::Ref<engine::SpriteRenderer> spriteRenderer;   // its own, taken at start
    int pointsIndex = 0;
    int reachedEndPointIndex = 0;  // kept for scenes; the walk does not read it
    engine::Vec3 targetPosition;
    bool isIdle = false;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void trigger(const char* name);
};

}  // namespace game
