/*
 * Drives an object one way through its markers and restarts it at the first. pointsIndex holds the
 * state: up to the last index the car is driving, one past it the run is over. Arrival at the last
 * marker starts delayTimer, and update does nothing else until that has run out.
 */
#include "game/decor/CarPathFollow.h"

#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

void CarPathFollow::reflect(engine::Fields& f) {
    f.field("Points", Points)
        .field("moveSpeed", moveSpeed)
        .field("delayTime", delayTime)
        .field("pointsIndex", pointsIndex)
        .field("delayTimer", delayTimer);
}

void CarPathFollow::start() {
    jumpToFirst();
    delayTimer = 0;
}

// The wait is taken before the jump back, so the car stands at its last marker while it waits.
void CarPathFollow::update() {
    if (delayTimer > 0) {
        delayTimer -= engine::Time::deltaTime();
        return;
    }
    // An empty list also lands here, since 0 > -1, and jumpToFirst then moves nothing.
    if (pointsIndex > motion::lastIndex(Points)) {
        jumpToFirst();
        return;
    }
    engine::GameObject* marker = motion::markerAt(Points, pointsIndex);
    if (!marker) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 target = marker->position();
    self.setPosition(
        motion::planeStepToward(self.position(), target, moveSpeed * engine::Time::deltaTime()));
    if (!motion::arrivedExactly(self.position(), target)) return;
    // Set before the index passes the end, so the wait comes first and the jump follows on a later
    // frame.
    if (pointsIndex == motion::lastIndex(Points)) delayTimer = delayTime;
    ++pointsIndex;
}

void CarPathFollow::jumpToFirst() {
    pointsIndex = 0;
    if (engine::GameObject* first = motion::markerAt(Points, 0))
        gameObject().setPosition(first->position());
}

}  // namespace game
