/*
 * Runs t between 0 and 1 and places the object at that share of the line between two markers.
 * Since speed is in t, a crossing takes 1 / speed seconds whatever the distance: 2 seconds at 0.5.
 */
#include "game/decor/ForwardReverseMovement.h"

#include "engine/scene/runtime.h"

namespace game {

void ForwardReverseMovement::reflect(engine::Fields& f) {
    f.field("point0", point0)
        .field("point1", point1)
        .field("speed", speed)
        .field("delayTime", delayTime)
        .field("t", t)
        .field("movingForward", movingForward)
        .field("delayTimer", delayTimer);
}

void ForwardReverseMovement::update() {
    if (delayTimer > 0) {
        delayTimer -= engine::Time::deltaTime();
        return;
    }
    const float change = speed * engine::Time::deltaTime();
    t += movingForward ? change : -change;
    if (t >= 1)
        turnAt(1);
    else if (t <= 0)
        turnAt(0);
    // Checked after t has moved, so the phase runs on even while a marker is missing.
    if (!point0 || !point1) return;
    const engine::Vec3 from = point0->position();
    gameObject().setPosition(from + (point1->position() - from) * engine::clamp01(t));
}

void ForwardReverseMovement::turnAt(float end) {
    t = end;
    // The exact comparison works because update passes only the literals 0 and 1.
    movingForward = end == 0;
    delayTimer = delayTime;
}

}  // namespace game
