/*
 * Derives the height and the sideways place anew each frame from one sine and the values recorded
 * at start, so nothing accumulates. With positive amplitude and movementRange the object is
 * tallest at the right end of its sway.
 */
#include "game/decor/JellyAnimation.h"

#include <cmath>
#include <numbers>

#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "game/core/Accessibility.h"

namespace game {

void JellyAnimation::reflect(engine::Fields& f) {
    f.field("frequency", frequency)
        .field("amplitude", amplitude)
        .field("movementRange", movementRange)
        .field("initialPosition", initialPosition)
        .field("initialScale", initialScale)
        .field("timeOffset", timeOffset);
}

void JellyAnimation::start() {
    initialPosition = gameObject().position();
    initialScale = gameObject().localScale();
    // The offset is added to the time before the multiplication by frequency, so the phases spread
    // over a full turn at frequency 1 but over only half a turn at 0.5.
    timeOffset = engine::device().range(0.0f, 2 * std::numbers::pi_v<float>);
}

// With reduced motion it keeps the shape and place it started with.
void JellyAnimation::update() {
    if (accessibility::reducedMotion()) return;
    engine::GameObject& self = gameObject();
    const float s = std::sin((engine::Time::time() + timeOffset) * frequency);
    self.setLocalScale({initialScale.x, initialScale.y + amplitude * s});
    const engine::Vec3 here = self.position();
    // Only x is set from the recorded place; y and z are read back, so a move on those axes by
    // other code lasts.
    self.setPosition(engine::Vec3{initialPosition.x + movementRange * s, here.y, here.z});
}

}  // namespace game
