/*
 * Fades a sprite's colour with a triangle wave and, on a separate timer, switches the sprite and a
 * point light on and off. start saves the full colour and creates the light; update scales that
 * saved colour and calls blink when the interval is up.
 */
#include "game/decor/NeonGlowEffect.h"

#include "engine/render/point_light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

void NeonGlowEffect::reflect(engine::Fields& f) {
    f.field("glowSpeed", glowSpeed)
        .field("blinkInterval", blinkInterval)
        .field("lightIntensity", lightIntensity)
        .field("spriteRenderer", spriteRenderer)
        .field("originalColor", originalColor)
        .field("timeSinceLastBlink", timeSinceLastBlink)
        .field("neonLight", neonLight);
}

void NeonGlowEffect::start() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (spriteRenderer) originalColor = spriteRenderer->color;
    engine::GameObject& holder =
        engine::Runtime::current().createObject("NeonLight", &gameObject());
    holder.setLocalPosition({0, 0, 0});
    auto& light = holder.addComponent<engine::PointLight2D>();
    // Intensity is copied once here, so a later change to lightIntensity does not reach the light.
    light.intensity = lightIntensity;
    light.radius = kLightRadius;
    neonLight = &light;
}

void NeonGlowEffect::update() {
    if (spriteRenderer) {
        const float p = motion::pingPong(engine::Time::time() * glowSpeed);
        const engine::Color& c = originalColor;
        // Scaled from the saved colour, as scaling the current one would fade it to black for
        // good. Alpha fades too: at glowSpeed 1, p is 0.5 at 0.5 s, 1 at 1 s and 0.5 again at 1.5
        // s.
        spriteRenderer->color = {c.r * p, c.g * p, c.b * p, c.a * p};
    }
    timeSinceLastBlink += engine::Time::deltaTime();
    if (timeSinceLastBlink >= blinkInterval) blink();
}

void NeonGlowEffect::blink() {
    timeSinceLastBlink = 0;
    if (!spriteRenderer) return;
    spriteRenderer->setEnabled(!spriteRenderer->enabled());
    // Copies the sprite's new state instead of toggling, so the two cannot drift apart.
    if (neonLight) neonLight->setEnabled(spriteRenderer->enabled());
}

}  // namespace game
