/*
 * Has two states: walking, which steps toward a stored target and picks the next marker on
 * arrival, and idle, in which the update returns at once. Starting sets the first target and fires
 * the walk trigger. The idle trigger fires once, because isIdle is set with it and nothing here
 * clears the flag.
 */
#include "game/decor/PirateWalk.h"

#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kPirateNearTarget = 0.5f;  // world units, in the plane
}  // namespace

void PirateWalk::reflect(engine::Fields& f) {
    f.field("Points", Points)
        .field("moveSpeed", moveSpeed)
        .field("animator", animator)
        .field("spriteRenderer", spriteRenderer)
        .field("pointsIndex", pointsIndex)
        .field("reachedEndPointIndex", reachedEndPointIndex)
        .field("targetPosition", targetPosition)
        .field("isIdle", isIdle);
}

void PirateWalk::start() {
    pointsIndex = 0;
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::GameObject* first = motion::markerAt(Points, 0)) {
        gameObject().setPosition(first->position());
        targetPosition = first->position();
    }
    trigger("Walk");
}

void PirateWalk::update() {
    if (isIdle || Points.empty()) return;
    engine::GameObject& self = gameObject();
    self.setPosition(motion::planeStepToward(self.position(), targetPosition,
                                             moveSpeed * engine::Time::deltaTime()));
    if (engine::Vec2::distance(self.position().xy(), targetPosition.xy()) >= kPirateNearTarget) return;
    // pointsIndex still names the marker just reached, so this test has to come before the index
    // moves on.
    if (pointsIndex == kRestingIndex) {
        trigger("Idle");
        isIdle = true;
    }
    // Runs on the frame that turns idle too: with seven markers index 6 wraps to 0, and the sprite
    // turns toward the first marker before the rest.
    pointsIndex = (pointsIndex + 1) % static_cast<int>(Points.size());
    engine::GameObject* marker = motion::markerAt(Points, pointsIndex);
    if (!marker) return;
    targetPosition = marker->position();
    if (spriteRenderer) spriteRenderer->flipX = !(targetPosition.x > self.position().x);
}

void PirateWalk::trigger(const char* name) {
    // The animator is not looked up at start as the sprite renderer is, so it may be unset; the
    // walk and the stop then go on without triggers.
    if (animator) animator->setTrigger(name);
}

}  // namespace game
