#include "game/core/HighContrastPicture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace game {

void HighContrastPicture::reflect(engine::Fields& f) {
    f.field("contrastSprite", contrastSprite);
}

std::string* HighContrastPicture::shownSprite() {
    if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>()) return &sprite->sprite;
    if (auto* image = gameObject().getComponent<engine::Image>()) return &image->sprite;
    return nullptr;
}

void HighContrastPicture::show(bool highContrast) {
    std::string* sprite = shownSprite();
    if (!sprite) return;
    // Its own picture is the one it was made with, before any contrast picture replaced it.
    if (!ownSpriteKnown_) {
        ownSprite_ = *sprite;
        ownSpriteKnown_ = true;
    }
    *sprite = highContrast && !contrastSprite.empty() ? contrastSprite : ownSprite_;
}

}  // namespace game
