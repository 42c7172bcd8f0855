/*
 * Adds rotationSpeed times the frame time to the local rotation, so the rate does not depend on
 * the frame rate.
 */
#include "game/decor/FerrisWheel.h"

#include "engine/scene/runtime.h"

namespace game {

void FerrisWheel::reflect(engine::Fields& f) {
    f.field("radius", radius).field("rotationSpeed", rotationSpeed);
}

void FerrisWheel::update() {
    engine::GameObject& self = gameObject();
    self.setLocalRotation(self.localRotation() + rotationSpeed * engine::Time::deltaTime());
}

}  // namespace game
