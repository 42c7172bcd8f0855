/*
 * Walks toward a stored target and chooses the next marker on arrival. The object is first placed
 * on the first marker, which is also its first target, so the first update already counts as an
 * arrival and goes on to the second marker, if there is one.
 */
#include "game/decor/PathFollow1.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kPathNearTarget = 0.5f;  // world units, in the plane
}  // namespace

void PathFollow1::reflect(engine::Fields& f) {
    f.field("Points", Points)
        .field("moveSpeed", moveSpeed)
        .field("spriteRenderer", spriteRenderer)
        .field("pointsIndex", pointsIndex)
        .field("targetPosition", targetPosition);
}

void PathFollow1::start() {
    pointsIndex = 0;
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    engine::GameObject* first = motion::markerAt(Points, 0);
    if (!first) return;
    gameObject().setPosition(first->position());
    targetPosition = first->position();
}

void PathFollow1::update() {
    if (Points.empty()) return;
    engine::GameObject& self = gameObject();
    self.setPosition(motion::planeStepToward(self.position(), targetPosition,
                                             moveSpeed * engine::Time::deltaTime()));
    // Measured in the plane, because the step leaves the object at z = 0 while the target keeps
    // its marker's depth; a marker at depth 3 would otherwise never come within 0.5.
    if (engine::Vec2::distance(self.position().xy(), targetPosition.xy()) >= kPathNearTarget) return;
    pointsIndex = (pointsIndex + 1) % static_cast<int>(Points.size());
    engine::GameObject* marker = motion::markerAt(Points, pointsIndex);
    // The index has moved on but the target has not, so the next frame arrives again and tries the
    // following marker: missing ones are passed over.
    if (!marker) return;
    targetPosition = marker->position();
    if (spriteRenderer) spriteRenderer->flipX = !(targetPosition.x > self.position().x);
}

}  // namespace game
