#include "game/decor/HorsePathFollow.h"

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kNearMarker = 0.1f;  // world units
}  // namespace

void HorsePathFollow::reflect(engine::Fields& f) {
    f.field("pathPoints", pathPoints)
        .field("speed", speed)
        .field("loop", loop)
        .field("currentPointIndex", currentPointIndex);
}

void HorsePathFollow::update() {
    if (pathPoints.empty()) {
        if (!reportedNoPoints_)
            engine::Log::warning(
                "Path points are not assigned. Please assign path points in the Inspector.");
        reportedNoPoints_ = true;
        return;
    }
    engine::GameObject* marker = motion::markerAt(pathPoints, currentPointIndex);
    if (!marker) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 here = self.position();
    const engine::Vec3 target{marker->position().xy(), here.z};
    self.setPosition(motion::stepToward(here, target, speed * engine::Time::deltaTime()));
    if (engine::Vec3::distance(self.position(), target) >= kNearMarker) return;
    ++currentPointIndex;
    if (currentPointIndex < static_cast<int>(pathPoints.size())) return;
    currentPointIndex = 0;
    if (!loop) engine::Log::info("Reached the end of the path. Resetting...");
}

}  // namespace game
