/*
 * Moves an object to a position with a coroutine that takes one step per frame.
 */
#include "game/decor/LineMovementCode.h"

#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

void LineMovementCode::reflect(engine::Fields& f) {
    f.field("point0", point0)
        .field("point1", point1)
        .field("spritePrefab", spritePrefab)
        .field("speed", speed);
}

void LineMovementCode::start() {
    if (point1) MoveTo(point1->position());
}

void LineMovementCode::MoveTo(engine::Vec3 targetPosition) {
    // Two routines running at once would pull the object toward different targets, so the old one
    // is stopped first.
    if (move_) stopCoroutine(move_);
    move_ = startCoroutine(moveRoutine(targetPosition));
}

engine::Routine LineMovementCode::moveRoutine(engine::Vec3 target) {
    engine::GameObject& self = gameObject();
    while (!motion::arrivedExactly(self.position(), target)) {
        self.setPosition(
            motion::stepToward(self.position(), target, speed * engine::Time::deltaTime()));
        co_await engine::nextFrame();
    }
    // point1 is read again on arrival: if it has moved since the target was taken, the object
    // stays.
    if (point1 && motion::arrivedExactly(target, point1->position())) engine::destroy(self);
}

}  // namespace game
