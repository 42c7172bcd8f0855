/*
 * Steps toward the current marker on each update and advances the index on arrival, wrapping past
 * the last: with three markers, 2 becomes (2 + 1) % 3 = 0.
 */
#include "game/decor/SpriteFollow.h"

#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kNearMarker = 0.1f;  // world units
}  // namespace

void SpriteFollow::reflect(engine::Fields& f) {
    f.field("points", points).field("speed", speed).field("currentPointIndex", currentPointIndex);
}

void SpriteFollow::update() {
    engine::GameObject* marker = motion::markerAt(points, currentPointIndex);
    // The index is left alone here, so the walk waits until this marker exists.
    if (!marker) return;
    if (!motion::stepTowardMarker(gameObject(), *marker, speed * engine::Time::deltaTime(),
                                  kNearMarker))
        return;
    currentPointIndex = (currentPointIndex + 1) % static_cast<int>(points.size());
}

}  // namespace game
