#include "tools/levelgen/key_art.h"

#include <algorithm>
#include <cmath>

#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/scene_preview.h"

namespace levelgen {

namespace {

// The part of the scene's width the art shows: close enough that its objects read as things.
constexpr float kKeyArtShownWidth = 0.6f;

// How bright the art stays at a point (fractions of the picture from its top-left): a vignette,
// and a darker band across the middle where the title, the subtitle and the bar lie.
float keyArtShade(float u, float v) {
    const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
    const float vignette = std::clamp(1 - 0.35f * (dx * dx + dy * dy), 0.0f, 1.0f);
    const float band = 1 - 0.35f * std::exp(-std::pow((v - 0.55f) / 0.28f, 2.0f));
    return 0.85f * vignette * band;
}

}  // namespace

engine::Bitmap paintKeyArt(const LevelArt& art, const SceneLayout& shown) {
    const float worldWidth = static_cast<float>(art.background.width) / 100 * art.backgroundScale;
    const float pixelsPerUnit = kKeyArtWidth / (kKeyArtShownWidth * worldWidth);
    const engine::Bitmap scene = renderPreview(art, shown, pixelsPerUnit, false);
    const int w = std::min(kKeyArtWidth, scene.width), h = std::min(kKeyArtHeight, scene.height);
    engine::Bitmap out = crop(scene, {(scene.width - w) / 2, (scene.height - h) / 2, w, h});
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float shade = keyArtShade(static_cast<float>(x) / static_cast<float>(out.width),
                                            static_cast<float>(y) / static_cast<float>(out.height));
            uint8_t* px = out.pixel(x, y);
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::lround(px[c] * shade));
            px[3] = 255;
        }
    return out;
}

}  // namespace levelgen
