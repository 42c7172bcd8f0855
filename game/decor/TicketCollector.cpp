/*
 * Starts at the first point and steps toward the second, jumping back on coming near it. Both
 * points are needed for the walk; without either, the object stays where it is.
 */
#include "game/decor/TicketCollector.h"

#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

namespace {
constexpr float kNearEnd = 0.01f;  // world units
}  // namespace

void TicketCollector::reflect(engine::Fields& f) {
    f.field("point1", point1).field("point2", point2).field("speed", speed);
}

void TicketCollector::start() {
    if (point1) gameObject().setPosition(point1->position());
}

void TicketCollector::update() {
    if (!point1 || !point2) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 end = point2->position();
    self.setPosition(motion::stepToward(self.position(), end, speed * engine::Time::deltaTime()));
    // The jump happens in the same update as the arrival, so there is no pause at the end.
    if (engine::Vec3::distance(self.position(), end) < kNearEnd)
        self.setPosition(point1->position());
}

}  // namespace game
