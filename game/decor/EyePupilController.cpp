/*
 * Each frame glides the object toward a target and draws a new target on arrival. The centre has
 * to be recorded before the first target is drawn, and later targets are measured from that stored
 * centre, not from the current position, so the path cannot drift away.
 */
#include "game/decor/EyePupilController.h"

#include <cmath>
#include <numbers>

#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kPupilNearTarget = 0.01f;  // world units
}  // namespace

void EyePupilController::reflect(engine::Fields& f) {
    f.field("moveRadius", moveRadius)
        .field("moveSpeed", moveSpeed)
        .field("centerPosition", centerPosition)
        .field("targetPosition", targetPosition);
}

void EyePupilController::start() {
    centerPosition = gameObject().position();
    pickTarget();
}

void EyePupilController::update() {
    engine::GameObject& self = gameObject();
    self.setPosition(
        motion::stepToward(self.position(), targetPosition, moveSpeed * engine::Time::deltaTime()));
    // With moveRadius 0 the target is the centre itself, so this holds and a new target is drawn
    // every frame.
    if (engine::Vec3::distance(self.position(), targetPosition) < kPupilNearTarget) pickTarget();
}

void EyePupilController::pickTarget() {
    const float angle = engine::device().range(0.0f, 2 * std::numbers::pi_v<float>);
    targetPosition =
        centerPosition + engine::Vec3{std::cos(angle), std::sin(angle), 0} * moveRadius;
}

}  // namespace game
