#pragma once
// The movement rules the decorations share: steps toward a target at a speed, arrival tests, the
// triangle wave and the marker reads. Markers are scene objects read every frame, so moving one
// moves the path.
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"

namespace game::motion {

// Closer than this (squared distance) counts as having arrived exactly.
inline constexpr float kExactArrivalSquared = 1e-10f;

// Moves straight toward the target by at most maxDistance and lands on it when nearer.
inline engine::Vec3 stepToward(engine::Vec3 from, engine::Vec3 to, float maxDistance) {
    const engine::Vec3 delta = to - from;
    const float distance = delta.length();
    if (distance <= maxDistance || distance == 0) return to;
    return from + delta * (maxDistance / distance);
}

// Only x and y move toward the target; the result lies in the plane z = 0.
inline engine::Vec3 planeStepToward(engine::Vec3 from, engine::Vec3 to, float maxDistance) {
    const engine::Vec3 flat = stepToward({from.xy(), 0}, {to.xy(), 0}, maxDistance);
    return {flat.xy(), 0};
}

inline float squaredDistance(engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

inline bool arrivedExactly(engine::Vec3 position, engine::Vec3 target) {
    return squaredDistance(position, target) < kExactArrivalSquared;
}

// Rises from 0 to 1 while x goes from 0 to 1, falls back to 0 by 2, and repeats.
inline float pingPong(float x) {
    return 1 - std::fabs(std::fmod(std::fabs(x), 2.0f) - 1);
}

// The marker at index, or nullptr when the index is outside the list or the marker is gone.
inline engine::GameObject* markerAt(const std::vector<engine::Ref<engine::GameObject>>& markers,
                                    int index) {
    if (index < 0 || static_cast<size_t>(index) >= markers.size()) return nullptr;
    return markers[static_cast<size_t>(index)].get();
}

// Moves `self` toward the marker's x and y, keeping its own depth, by at most `maxDistance`;
// true once it is within `nearEnough` of that point.
inline bool stepTowardMarker(engine::GameObject& self, const engine::GameObject& marker,
                             float maxDistance, float nearEnough) {
    const engine::Vec3 here = self.position();
    const engine::Vec3 target{marker.position().xy(), here.z};
    self.setPosition(stepToward(here, target, maxDistance));
    return engine::Vec3::distance(self.position(), target) < nearEnough;
}

inline int lastIndex(const std::vector<engine::Ref<engine::GameObject>>& markers) {
    return static_cast<int>(markers.size()) - 1;
}

}  // namespace game::motion
