/*
 * Walks an object along its markers and back, with a random rest at the far end. pointsIndex is
 * the marker being approached and isMovingForward the direction; both change only on arrival or on
 * a restart. While the object rests, the index stays on the last marker, so update keeps calling
 * restAtFarEnd until delayTimer runs out. That timer is drawn ahead, in start and again at the end
 * of each rest.
 */
#include "game/decor/PathFollow.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "game/decor/Motion.h"

namespace game {

void PathFollow::reflect(engine::Fields& f) {
    f.field("Points", Points)
        .field("moveSpeed", moveSpeed)
        .field("MinDelayTime", MinDelayTime)
        .field("MaxDelayTime", MaxDelayTime)
        .field("pointsIndex", pointsIndex)
        .field("isMovingForward", isMovingForward)
        .field("originalScaleX", originalScaleX)
        .field("delayTimer", delayTimer);
}

void PathFollow::start() {
    if (needsAnimator_ && !gameObject().getComponent<engine::Animator>())
        engine::Log::error("'" + gameObject().name() +
                           "' follows its path without the animation controller it needs.");
    pointsIndex = 0;
    if (engine::GameObject* first = motion::markerAt(Points, 0))
        gameObject().setPosition(first->position());
    // Taken before update first mirrors the scale; whatever sign it has here counts as facing
    // forward.
    originalScaleX = gameObject().localScale().x;
    drawDelay();
}

void PathFollow::update() {
    engine::GameObject& self = gameObject();
    // Reached with an empty list or an index beyond it; the normal walk turns round at the last
    // marker.
    if (pointsIndex > motion::lastIndex(Points)) {
        pointsIndex = 0;
        if (engine::GameObject* first = motion::markerAt(Points, 0))
            self.setPosition(first->position());
        isMovingForward = true;
        return;
    }
    engine::GameObject* marker = motion::markerAt(Points, pointsIndex);
    if (!marker) return;
    const engine::Vec3 target = marker->position();
    self.setPosition(
        motion::planeStepToward(self.position(), target, moveSpeed * engine::Time::deltaTime()));
    self.setLocalScale({isMovingForward ? originalScaleX : -originalScaleX, self.localScale().y});
    if (!motion::arrivedExactly(self.position(), target)) return;
    if (pointsIndex == motion::lastIndex(Points)) {
        restAtFarEnd();
    } else if (pointsIndex == 0) {
        isMovingForward = true;
        // With three markers the index runs 0, 1, 2, 1, 0, 1 and so on.
        pointsIndex = 1;
    } else {
        pointsIndex += isMovingForward ? 1 : -1;
    }
}

void PathFollow::restAtFarEnd() {
    // Set on the first frame of the rest, so the object already faces back while it waits.
    isMovingForward = false;
    // Counted before the test: 0.05 s left at 0.02 s a frame goes 0.03, 0.01, -0.01, and the third
    // frame ends the rest.
    delayTimer -= engine::Time::deltaTime();
    if (delayTimer > 0) {
        setAnimating(false);
        return;
    }
    drawDelay();
    setAnimating(true);
    // With a single marker this would give -1, so it is held at 0 and the object rests there
    // again.
    pointsIndex = std::max(pointsIndex - 1, 0);
}

void PathFollow::drawDelay() {
    delayTimer = engine::device().range(MinDelayTime, MaxDelayTime);
}

void PathFollow::setAnimating(bool on) {
    if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setEnabled(on);
}

}  // namespace game
