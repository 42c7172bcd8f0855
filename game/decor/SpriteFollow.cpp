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
    if (!marker) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 here = self.position();
    const engine::Vec3 target{marker->position().xy(), here.z};
    self.setPosition(motion::stepToward(here, target, speed * engine::Time::deltaTime()));
    if (engine::Vec3::distance(self.position(), target) >= kNearMarker) return;
    currentPointIndex = (currentPointIndex + 1) % static_cast<int>(points.size());
}

}  // namespace game
