/*
 * Moves an object up and down between its height at start and a point moveDistance above it. Each
 * update steps toward the end that movingUp selects and flips the flag on arrival.
 */
#include "game/decor/Tree2DA.h"

#include "engine/scene/runtime.h"
#include "game/core/Accessibility.h"
#include "game/decor/Motion.h"

namespace game {

void Tree2DA::reflect(engine::Fields& f) {
    f.field("moveSpeed", moveSpeed)
        .field("moveDistance", moveDistance)
        .field("startPos", startPos)
        .field("targetPos", targetPos)
        .field("movingUp", movingUp);
}

void Tree2DA::start() {
    // Both ends are fixed here once, so changing moveDistance later does not move them.
    startPos = gameObject().position();
    targetPos = startPos + engine::Vec3{0, moveDistance, 0};
}

// With reduced motion the tree stands where it is.
void Tree2DA::update() {
    if (accessibility::reducedMotion()) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 target = movingUp ? targetPos : startPos;
    self.setPosition(
        motion::stepToward(self.position(), target, moveSpeed * engine::Time::deltaTime()));
    if (motion::arrivedExactly(self.position(), target)) movingUp = !movingUp;
}

}  // namespace game
