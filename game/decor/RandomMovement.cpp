/*
 * Steps toward a random target each frame and draws another on arrival. The centre is fixed before
 * the first draw, so the rectangle stays put while the object wanders; a change of its width or
 * height takes effect at the next draw.
 */
#include "game/decor/RandomMovement.h"

#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kWanderNearTarget = 0.1f;  // world units
}  // namespace

void RandomMovement::reflect(engine::Fields& f) {
    f.field("moveableAreaWidth", moveableAreaWidth)
        .field("moveableAreaHeight", moveableAreaHeight)
        .field("moveableAreaCenter", moveableAreaCenter)
        .field("targetPosition", targetPosition)
        .field("moveSpeed", moveSpeed);
}

void RandomMovement::start() {
    moveableAreaCenter = gameObject().position().xy();
    pickTarget();
}

void RandomMovement::update() {
    engine::GameObject& self = gameObject();
    self.setPosition(
        motion::stepToward(self.position(), targetPosition, moveSpeed * engine::Time::deltaTime()));
    if (engine::Vec3::distance(self.position(), targetPosition) < kWanderNearTarget) pickTarget();
}

void RandomMovement::pickTarget() {
    const engine::Vec2 half{moveableAreaWidth / 2, moveableAreaHeight / 2};
    engine::Device& device = engine::device();
    // With a width of 4 round a centre at x = 1 this draws from -1 to 3; a width of 0 leaves only
    // the centre's x.
    const float x = device.range(moveableAreaCenter.x - half.x, moveableAreaCenter.x + half.x);
    const float y = device.range(moveableAreaCenter.y - half.y, moveableAreaCenter.y + half.y);
    // The step moves along all three axes, so an object that starts at another depth slides toward
    // z = 0 on its first walk.
    targetPosition = {x, y, 0};
}

}  // namespace game
