/*
 * Computes the rotation afresh from the sine of the game clock on each update, so the swing keeps
 * no state, then moves the object onto its pivot if one is set.
 */
#include "game/decor/PendulumMovement.h"

#include <cmath>

#include "engine/scene/runtime.h"

namespace game {

void PendulumMovement::reflect(engine::Fields& f) {
    f.field("pivotPoint", pivotPoint)
        .field("swingSpeed", swingSpeed)
        .field("swingAngle", swingAngle);
}

void PendulumMovement::update() {
    engine::GameObject& self = gameObject();
    self.setRotation(swingAngle * std::sin(engine::Time::time() * swingSpeed));
    if (pivotPoint) self.setPosition(pivotPoint->position());
}

}  // namespace game
