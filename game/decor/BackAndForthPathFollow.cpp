/*
 * Moves an object along a list of markers to the last one and back, pausing at each. Each update
 * faces the object along its direction, steps it toward the current marker and, once it is close
 * enough, runs down the delay before pickNextMarker chooses the next target. The index, direction
 * and timer carry this state from frame to frame.
 */
#include "game/decor/BackAndForthPathFollow.h"

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kBackAndForthNearMarker = 0.01f;  // world units
}  // namespace

void BackAndForthPathFollow::reflect(engine::Fields& f) {
    f.field("points", points)
        .field("moveSpeed", moveSpeed)
        .field("delayTime", delayTime)
        .field("currentPointIndex", currentPointIndex)
        .field("isMovingForward", isMovingForward)
        .field("delayTimer", delayTimer);
}

void BackAndForthPathFollow::start() {
    currentPointIndex = 0;
    if (engine::GameObject* first = motion::markerAt(points, 0))
        gameObject().setPosition(first->position());
    // The object starts on the first marker, so it waits there for the full delay before setting
    // off.
    delayTimer = delayTime;
}

void BackAndForthPathFollow::update() {
    if (points.empty()) {
        if (!reportedNoPoints_) engine::Log::error("No points assigned to the path.");
        reportedNoPoints_ = true;
        return;
    }
    const float x = isMovingForward ? facingScale_ : -facingScale_;
    gameObject().setLocalScale({x, facingScale_});
    engine::GameObject* marker = motion::markerAt(points, currentPointIndex);
    if (!marker) return;
    const engine::Vec3 target = marker->position();
    engine::GameObject& self = gameObject();
    self.setPosition(
        motion::planeStepToward(self.position(), target, moveSpeed * engine::Time::deltaTime()));
    if (engine::Vec3::distance(self.position(), target) >= kBackAndForthNearMarker) return;
    // The timer runs only while the object is at a marker, and is refilled on leaving for the next
    // pause.
    if (delayTimer > 0) {
        delayTimer -= engine::Time::deltaTime();
        return;
    }
    delayTimer = delayTime;
    pickNextMarker();
}

void BackAndForthPathFollow::pickNextMarker() {
    const int count = static_cast<int>(points.size());
    if (isMovingForward) {
        ++currentPointIndex;
        // With three markers the index runs 0, 1, 2, then 3 is turned into 1, so the end marker is
        // not visited twice in a row; going back, -1 likewise becomes 1.
        if (currentPointIndex >= count) {
            currentPointIndex = count - 2;
            isMovingForward = false;
        }
    } else {
        --currentPointIndex;
        if (currentPointIndex < 0) {
            currentPointIndex = 1;
            isMovingForward = true;
        }
    }
    // A single marker leaves nowhere else to go.
    if (currentPointIndex < 0 || currentPointIndex >= count) currentPointIndex = 0;
}

}  // namespace game
