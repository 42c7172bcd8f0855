/*
 * Computes the angle directly from the game clock, not step by step, so the swing keeps its extent
 * at any frame rate.
 */
#include "game/decor/PendulumMovement.h"

#include <cmath>

#include "engine/scene/runtime.h"
#include "game/core/Accessibility.h"

namespace game {

void PendulumMovement::reflect(engine::Fields& f) {
    f.field("pivotPoint", pivotPoint)
        .field("swingSpeed", swingSpeed)
        .field("swingAngle", swingAngle);
}

void PendulumMovement::update() {
    engine::GameObject& self = gameObject();
    // With reduced motion it hangs straight down from its pivot.
    const float swing =
        accessibility::reducedMotion() ? 0 : std::sin(engine::Time::time() * swingSpeed);
    self.setRotation(swingAngle * swing);
    // Read every frame, so the object follows a moving pivot; without one it swings in place.
    if (pivotPoint) self.setPosition(pivotPoint->position());
}

}  // namespace game
