#include "game/core/Accessibility.h"

#include "engine/prefs/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_scale.h"
#include "game/core/HighContrastPicture.h"
#include "game/core/Keys.h"

namespace game::accessibility {

namespace {

bool on(std::string_view key) {
    return engine::Prefs::getInt(key, keys::defaults::accessibilitySetting) == 1;
}

}  // namespace

bool largeText() {
    return on(keys::LargeText);
}

bool reducedMotion() {
    return on(keys::ReducedMotion);
}

bool highContrast() {
    return on(keys::HighContrast);
}

void applyTextScale() {
    engine::setTextScale(largeText() ? kLargeTextScale : 1.0f);
}

void applyHighlight(engine::GameObject& root) {
    const bool on = highContrast();
    for (auto* picture : root.getComponentsInChildren<HighContrastPicture>(true)) picture->show(on);
    if (!on) return;  // the colours it was made with (the hint's glow is green)
    const engine::Color tint = kHighlight;
    for (auto* sprite : root.getComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->color = engine::Color{tint.r, tint.g, tint.b, sprite->color.a};
    // Plain panels (no picture) keep their colour: only the drawn art is highlighted.
    for (auto* image : root.getComponentsInChildren<engine::Image>(true))
        if (!image->sprite.empty())
            image->color = engine::Color{tint.r, tint.g, tint.b, image->color.a};
}

}  // namespace game::accessibility
