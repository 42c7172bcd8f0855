/*
 * Derives the light's colour from the game clock on each update and not from the previous colour,
 * so lights with equal speeds pulse in step whenever they were created.
 */
#include "game/decor/UniqueStageLightEffect.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "game/decor/Motion.h"

namespace game {

void UniqueStageLightEffect::reflect(engine::Fields& f) {
    f.field("stageLightSprite", stageLightSprite)
        .field("minColor", minColor)
        .field("maxColor", maxColor)
        .field("speed", speed);
}

void UniqueStageLightEffect::update() {
    if (!stageLightSprite) return;
    stageLightSprite->color =
        engine::Color::lerp(minColor, maxColor, motion::pingPong(engine::Time::time() * speed));
}

}  // namespace game
