/*
 * Moves toward one of two markers, chosen by a flag that flips on arrival. The marker's position
 * is read on each update, so a marker that moves is followed.
 */
#include "game/decor/Swimming.h"

#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

void Swimming::reflect(engine::Fields& f) {
    f.field("point0", point0)
        .field("point1", point1)
        .field("speed", speed)
        .field("movingTowardsPoint1", movingTowardsPoint1);
}

void Swimming::update() {
    engine::GameObject* marker = movingTowardsPoint1 ? point1.get() : point0.get();
    if (!marker) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 target = marker->position();
    self.setPosition(
        motion::stepToward(self.position(), target, speed * engine::Time::deltaTime()));
    if (!motion::arrivedExactly(self.position(), target)) return;
    movingTowardsPoint1 = !movingTowardsPoint1;
    const engine::Vec2 scale = self.localScale();
    // The sign is flipped, not set, so the scale given in the scene must already suit the first
    // leg.
    self.setLocalScale({-scale.x, scale.y});
}

}  // namespace game
