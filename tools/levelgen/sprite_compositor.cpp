#include "tools/levelgen/sprite_compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levelgen {

namespace {

// Maps a world point to sprite pixel coordinates (pixel centres at +0.5).
struct InverseTransform {
    explicit InverseTransform(const SpritePose& p)
        : pose(p),
          cosA(std::cos(-p.rotation * std::numbers::pi_v<float> / 180)),
          sinA(std::sin(-p.rotation * std::numbers::pi_v<float> / 180)) {}

    engine::Vec2 toPixel(engine::Vec2 world) const {
        const engine::Vec2 d = world - pose.position;
        float lx = (d.x * cosA - d.y * sinA) / pose.scale * kPixelsPerUnit;
        const float ly = (d.x * sinA + d.y * cosA) / pose.scale * kPixelsPerUnit;
        if (pose.flipX) lx = -lx;
        return {lx + static_cast<float>(pose.picture->width) / 2,
                static_cast<float>(pose.picture->height) / 2 - ly};
    }

    const SpritePose& pose;
    float cosA, sinA;
};

// Bilinear sample with premultiplied colour; returns straight RGBA in 0..1.
std::array<float, 4> sample(const engine::Bitmap& image, engine::Vec2 p) {
    const float fx = p.x - 0.5f, fy = p.y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    std::array<float, 4> sum{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const uint8_t* px = image.pixel(x, y);
            const float a = static_cast<float>(px[3]) / 255 * w;
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(px[c]) / 255 * a;
            sum[3] += a;
        }
    if (sum[3] > 1e-6f)
        for (int c = 0; c < 3; ++c) sum[c] /= sum[3];
    return sum;
}

template <typename Visit>
void forEachCoveredPixel(const WorldWindow& window, const SpritePose& pose, Visit visit) {
    const WorldBox b = pose.bounds();
    const int x0 = std::max(0, static_cast<int>((b.minX - window.left) * window.pixelsPerUnit));
    const int x1 = std::min(window.width - 1,
                            static_cast<int>((b.maxX - window.left) * window.pixelsPerUnit) + 1);
    const int y0 = std::max(0, static_cast<int>((window.top - b.maxY) * window.pixelsPerUnit));
    const int y1 = std::min(window.height - 1,
                            static_cast<int>((window.top - b.minY) * window.pixelsPerUnit) + 1);
    const InverseTransform inverse(pose);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto rgba = sample(*pose.picture, inverse.toPixel(window.worldAt(x, y)));
            const float alpha = rgba[3] * pose.tint[3];
            if (alpha > 0) visit(x, y, rgba, alpha);
        }
}

}  // namespace

engine::Vec2 WorldWindow::worldAt(int x, int y) const {
    return {left + (static_cast<float>(x) + 0.5f) / pixelsPerUnit,
            top - (static_cast<float>(y) + 0.5f) / pixelsPerUnit};
}

WorldBox SpritePose::bounds() const {
    const float r =
        std::hypot(static_cast<float>(picture->width), static_cast<float>(picture->height)) /
        (2 * kPixelsPerUnit) * scale;
    return {position.x - r, position.y - r, position.x + r, position.y + r};
}

SpritePose poseOf(const LevelArt& art, const SpriteInstance& s) {
    return {&art.sprites.at(static_cast<size_t>(s.sprite)),
            s.position,
            s.rotation,
            s.scale,
            s.flipX,
            s.tint};
}

SpritePose backgroundPose(const LevelArt& art) {
    return {&art.background, {0, 0}, 0, art.backgroundScale, false, {1, 1, 1, 1}};
}

WorldWindow windowAround(const WorldBox& box, float pixelsPerUnit) {
    return {box.minX, box.maxY, pixelsPerUnit,
            static_cast<int>(std::ceil((box.maxX - box.minX) * pixelsPerUnit)),
            static_cast<int>(std::ceil((box.maxY - box.minY) * pixelsPerUnit))};
}

void drawColour(engine::Bitmap& canvas, const WorldWindow& window, const SpritePose& pose) {
    forEachCoveredPixel(window, pose, [&](int x, int y, const std::array<float, 4>& rgba, float a) {
        uint8_t* px = canvas.pixel(x, y);
        for (int c = 0; c < 3; ++c) {
            const float src =
                rgba[static_cast<size_t>(c)] * pose.tint[static_cast<size_t>(c)] * 255;
            px[c] = static_cast<uint8_t>(
                std::clamp(static_cast<float>(px[c]) * (1 - a) + src * a, 0.0f, 255.0f) + 0.5f);
        }
        px[3] = static_cast<uint8_t>(
            std::min(255.0f, static_cast<float>(px[3]) + a * (255 - static_cast<float>(px[3]))));
    });
}

void drawAlpha(std::vector<float>& mask, const WorldWindow& window, const SpritePose& pose) {
    forEachCoveredPixel(window, pose, [&](int x, int y, const std::array<float, 4>&, float a) {
        float& m = mask[static_cast<size_t>(y) * static_cast<size_t>(window.width) +
                        static_cast<size_t>(x)];
        m += a * (1 - m);
    });
}

}  // namespace levelgen
