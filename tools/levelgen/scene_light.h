#pragma once
// The one light of a level scene: every sprite, object or decoy alike, is graded to the theme's
// light and gets a soft contact shadow thrown away from the sun or moon, so a hidden object
// belongs to the picture instead of standing out as the one unlit sticker.
#include "engine/core/bitmap.h"
#include "tools/levelgen/background_theme.h"

namespace levelgen {

struct SceneLight {
    Rgb cast{255, 255, 255};  // the light's colour, mixed into every sprite a little
    float castShare = 0;      // 0..1
    float saturation = 1;     // 1 keeps the emoji's colours; below 1 greys them towards the haze
    float brightness = 1;     // night scenes are darker
    float shadowShift = 0;    // shadow offset along x, fraction of the sprite width (+ = right)
    Rgb haze{255, 255, 255};  // far sprites take this cast (multiplied, see depthTint)
};

// `sunX` is the sun's or moon's horizontal position in 0..1 across the backdrop.
SceneLight sceneLightOf(const BackgroundTheme& theme, float sunX);

// The sprite graded to the light, on a canvas taller at the bottom for its contact shadow.
// The opaque pixels stay where they are relative to one another; only alpha below the
// fairness threshold is added, so size and cover figures are those of the emoji itself.
engine::Bitmap litSprite(const engine::Bitmap& sprite, const SceneLight& light);

// Tint of a sprite at `nearness` (0 far, at the horizon of the ground; 1 at the front): far
// sprites are dimmer and take the haze's colour.
std::array<float, 4> depthTint(const SceneLight& light, float nearness);

}  // namespace levelgen
