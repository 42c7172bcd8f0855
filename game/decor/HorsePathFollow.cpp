/*
 * Steps toward the marker at currentPointIndex each frame and moves the index on at arrival. The
 * index alone carries the progress from frame to frame, so a scene that sets it starts the walk at
 * that marker.
 */
#include "game/decor/HorsePathFollow.h"

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kHorseNearMarker = 0.1f;  // world units
}  // namespace

void HorsePathFollow::reflect(engine::Fields& f) {
    f.field("pathPoints", pathPoints)
        .field("speed", speed)
        .field("loop", loop)
        .field("currentPointIndex", currentPointIndex);
}

void HorsePathFollow::update() {
    if (pathPoints.empty()) {
        // Warned once, since an empty path comes through here every frame.
        if (!reportedNoPoints_)
            engine::Log::warning(
                "Path points are not assigned. Please assign path points in the Inspector.");
        reportedNoPoints_ = true;
        return;
    }
    engine::GameObject* marker = motion::markerAt(pathPoints, currentPointIndex);
    // A missing marker is not skipped: the index stays, so the object stands still until that
    // marker can be read.
    if (!marker) return;
    if (!motion::stepTowardMarker(gameObject(), *marker, speed * engine::Time::deltaTime(),
                                  kHorseNearMarker))
        return;
    ++currentPointIndex;
    if (currentPointIndex < static_cast<int>(pathPoints.size())) return;
    // With three markers, arrival at index 2 gives 3, which goes back to 0 whatever loop says.
    currentPointIndex = 0;
    if (!loop) engine::Log::info("Reached the end of the path. Resetting...");
}

}  // namespace game
