#include "tools/levelgen/scene_light.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

constexpr float kShadowAlpha = 0.42f;    // peak; well under the fairness opacity threshold
constexpr float kShadowPadShare = 0.1f;  // canvas added below the sprite for its shadow
constexpr float kFarDimming = 0.18f;     // how much dimmer the farthest sprite is
constexpr float kFarHaze = 0.22f;        // how much of the haze colour the farthest one takes

uint8_t byteOf(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

void gradePixel(uint8_t* px, const SceneLight& light) {
    const float c[3] = {static_cast<float>(px[0]), static_cast<float>(px[1]),
                        static_cast<float>(px[2])};
    const float grey = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    const float cast[3] = {light.cast.r, light.cast.g, light.cast.b};
    for (int k = 0; k < 3; ++k) {
        float v = grey + (c[k] - grey) * light.saturation;
        v = v * (1 - light.castShare) + v * cast[k] / 255 * light.castShare * 1.1f;
        px[k] = byteOf(v * light.brightness);
    }
}

}  // namespace

SceneLight sceneLightOf(const BackgroundTheme& theme, float sunX) {
    SceneLight light;
    light.cast = theme.sun;
    light.haze = theme.skyHorizon;
    light.castShare = theme.night ? 0.3f : 0.18f;
    light.saturation = theme.night ? 0.8f : 0.9f;
    light.brightness = theme.night ? 0.8f : 1.0f;
    // The shadow falls away from the light: a sun at the left throws it to the right.
    light.shadowShift = std::clamp((0.5f - sunX) * 0.5f, -0.2f, 0.2f);
    return light;
}

engine::Bitmap litSprite(const engine::Bitmap& sprite, const SceneLight& light) {
    const int pad =
        std::max(4, static_cast<int>(static_cast<float>(sprite.height) * kShadowPadShare));
    engine::Bitmap out(sprite.width, sprite.height + pad);
    // The shadow: a soft ellipse at the foot of the opaque part, shifted away from the light.
    int foot = 0;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            if (sprite.pixel(x, y)[3] > 127) foot = y;
    const float cx = static_cast<float>(sprite.width) * (0.5f + light.shadowShift);
    const float cy = static_cast<float>(foot) + static_cast<float>(pad) * 0.25f;
    const float rx = static_cast<float>(sprite.width) * 0.42f;
    const float ry = static_cast<float>(pad) * 0.75f;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx,
                        dy = (static_cast<float>(y) - cy) / ry;
            const float d = dx * dx + dy * dy;
            if (d >= 1) continue;
            uint8_t* px = out.pixel(x, y);
            px[0] = px[1] = px[2] = 0;
            px[3] = byteOf(255 * kShadowAlpha * (1 - d) * (1 - d));
        }
    // The graded sprite over its shadow ("over" on straight alpha).
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            uint8_t src[4];
            std::copy_n(sprite.pixel(x, y), 4, src);
            if (src[3] == 0) continue;
            gradePixel(src, light);
            uint8_t* dst = out.pixel(x, y);
            const float a = static_cast<float>(src[3]) / 255,
                        b = static_cast<float>(dst[3]) / 255 * (1 - a);
            const float total = a + b;
            for (int k = 0; k < 3; ++k)
                dst[k] = byteOf((static_cast<float>(src[k]) * a + static_cast<float>(dst[k]) * b) /
                                total);
            dst[3] = byteOf(total * 255);
        }
    return out;
}

std::array<float, 4> depthTint(const SceneLight& light, float nearness) {
    const float far = 1 - std::clamp(nearness, 0.0f, 1.0f);
    const float value = 1 - kFarDimming * far;
    const float haze[3] = {light.haze.r / 255, light.haze.g / 255, light.haze.b / 255};
    std::array<float, 4> tint{1, 1, 1, 1};
    for (size_t k = 0; k < 3; ++k)
        tint[k] = value * (1 - kFarHaze * far + kFarHaze * far * haze[k]);
    return tint;
}

}  // namespace levelgen
