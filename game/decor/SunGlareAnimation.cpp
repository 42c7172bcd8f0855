/*
 * Eases a current opacity toward a random target, with a timer that decides when the target is
 * replaced. Start shows a random opacity at once and draws a separate first target, so the easing
 * has somewhere to go from the first update.
 */
#include "game/decor/SunGlareAnimation.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"

namespace game {

void SunGlareAnimation::reflect(engine::Fields& f) {
    f.field("minOpacity", minOpacity)
        .field("maxOpacity", maxOpacity)
        .field("changeInterval", changeInterval)
        .field("spriteRenderer", spriteRenderer)
        .field("targetOpacity", targetOpacity)
        .field("currentOpacity", currentOpacity)
        .field("timeSinceLastChange", timeSinceLastChange);
}

void SunGlareAnimation::start() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    currentOpacity = drawOpacity();
    showOpacity();
    targetOpacity = drawOpacity();
}

void SunGlareAnimation::update() {
    const float dt = engine::Time::deltaTime();
    timeSinceLastChange += dt;
    if (timeSinceLastChange >= changeInterval) {
        targetOpacity = drawOpacity();
        timeSinceLastChange = 0;
    }
    // Moves a share of the remaining gap: a frame of 0.02 s closes 4% of it. The clamp makes a
    // frame longer than half a second land on the target instead of overshooting.
    currentOpacity += (targetOpacity - currentOpacity) * engine::clamp01(2 * dt);
    showOpacity();
}

float SunGlareAnimation::drawOpacity() const {
    return engine::device().range(minOpacity, maxOpacity);
}

void SunGlareAnimation::showOpacity() {
    // Writes the whole colour, so a tint set on the sprite is replaced by white.
    if (spriteRenderer) spriteRenderer->color = {1, 1, 1, currentOpacity};
}

}  // namespace game
