#include "tools/levelgen/booster_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "tools/levelgen/canvas_painter.h"

namespace levelgen {

namespace {

// Signed distance in pixels from a point to a shape: negative inside.
using Shape = std::function<float(float x, float y)>;

Shape disc(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ring(float cx, float cy, float radius, float halfWidth) {
    return
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

Shape box(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) {
        const float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
        if (dx <= 0 || dy <= 0) return std::max(dx, dy);
        return std::hypot(dx, dy);
    };
}

Shape capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float vx = bx - ax, vy = by - ay;
        const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
        return std::hypot(x - ax - vx * t, y - ay - vy * t) - r;
    };
}

// A triangle given clockwise in picture coordinates (y down); near enough to a distance for
// a one-pixel soft edge.
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [](float px, float py, float qx, float qy, float x, float y) {
        const float ex = qx - px, ey = qy - py, length = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / length;
    };
    return [=](float x, float y) {
        return std::max(
            {edge(ax, ay, bx, by, x, y), edge(bx, by, cx, cy, x, y), edge(cx, cy, ax, ay, x, y)});
    };
}

Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape grown(Shape s, float by) {
    return [=](float x, float y) { return s(x, y) - by; };
}

// Only the part of the shape above the line y = limit.
Shape above(Shape s, float limit) {
    return [=](float x, float y) { return std::max(s(x, y), y - limit); };
}

// Straight-alpha "over": what is there shows through where a < 1, transparency is kept.
void blendOver(uint8_t* p, Rgb colour, float a) {
    const float below = p[3] / 255.0f * (1 - a);
    const float out = a + below;
    const float src[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp((src[c] * a + p[c] * below) / out, 0.0f, 255.0f) +
                                    0.5f);
    p[3] = static_cast<uint8_t>(std::clamp(out * 255, 0.0f, 255.0f) + 0.5f);
}

// Paints alpha(distance to the shape) over every pixel.
void paintBy(engine::Image& image, const Shape& shape, Rgb colour,
             const std::function<float(float)>& alphaAt) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float a =
                alphaAt(shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            if (a > 0) blendOver(image.pixel(x, y), colour, std::min(a, 1.0f));
        }
}

// The shape with a one-pixel soft edge.
void paint(engine::Image& image, const Shape& shape, Rgb colour, float alpha = 1) {
    paintBy(image, shape, colour,
            [alpha](float d) { return alpha * std::clamp(0.5f - d, 0.f, 1.f); });
}

// A soft glow along a shape, fading out over `reach` pixels outside it.
void halo(engine::Image& image, const Shape& shape, Rgb colour, float alpha, float reach) {
    paintBy(image, shape, colour, [=](float d) {
        if (d >= reach) return 0.0f;
        const float fall = d <= 0 ? 1 : 1 - d / reach;
        return alpha * fall * fall;
    });
}

constexpr Rgb kOutline{40, 24, 30};
constexpr Rgb kMagnetRed{214, 38, 44};
constexpr Rgb kMagnetShine{250, 120, 112};
constexpr Rgb kSteel{206, 214, 224};
constexpr Rgb kSteelShine{250, 252, 255};
constexpr Rgb kGold{255, 204, 64};
constexpr Rgb kGoldShine{255, 244, 190};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNeedleRed{230, 56, 48};

}  // namespace

// A horseshoe opening downward: red arch and legs, steel poles, on a pale glow.
engine::Image paintMagnet() {
    engine::Image image(192, 192);
    constexpr float cx = 96, cy = 82, radius = 50, half = 21, legEnd = 138, poleEnd = 176;
    const Shape arch = above(ring(cx, cy, radius, half), cy);
    const Shape legs = unite(box(cx - radius - half, cy, cx - radius + half, legEnd),
                             box(cx + radius - half, cy, cx + radius + half, legEnd));
    const Shape poles = unite(box(cx - radius - half, legEnd, cx - radius + half, poleEnd),
                              box(cx + radius - half, legEnd, cx + radius + half, poleEnd));
    const Shape body = unite(arch, legs);
    // A pale glow lifts the magnet off a busy scene.
    halo(image, grown(unite(body, poles), 5), kWhite, 0.8f, 10);
    paint(image, grown(unite(body, poles), 5), kOutline);
    paint(image, body, kMagnetRed);
    paint(image, above(ring(cx, cy, radius + 8, 4), cy - 10), kMagnetShine);
    paint(image, poles, kSteel);
    paint(image,
          unite(box(cx - radius - 14, legEnd + 4, cx - radius - 6, poleEnd - 4),
                box(cx + radius - 14, legEnd + 4, cx + radius - 6, poleEnd - 4)),
          kSteelShine);
    paint(image, box(cx - radius - half, legEnd - 2, cx - radius + half, legEnd + 2), kOutline);
    paint(image, box(cx + radius - half, legEnd - 2, cx + radius + half, legEnd + 2), kOutline);
    return image;
}

// A golden ring with a soft glow round it and four sparkles, clear in the middle so the
// object inside stays visible.
engine::Image paintLens() {
    engine::Image image(256, 256);
    constexpr float c = 128, radius = 100;
    halo(image, ring(c, c, radius, 7), kGoldShine, 0.55f, 18);
    paint(image, ring(c, c, radius, 9), kOutline);
    paint(image, ring(c, c, radius, 6), kGold);
    paint(image, ring(c, c, radius - 2, 1.5f), kGoldShine);
    for (int k = 0; k < 4; ++k) {
        const float a = std::numbers::pi_v<float> * (0.25f + 0.5f * static_cast<float>(k));
        const float x = c + radius * std::cos(a), y = c + radius * std::sin(a);
        paint(image, capsule(x - 13, y, x + 13, y, 3), kWhite);
        paint(image, capsule(x, y - 13, x, y + 13, 3), kWhite);
        paint(image, disc(x, y, 5), kWhite);
    }
    return image;
}

// An arrow pointing down, red with a white rim, readable on any background.
engine::Image paintNeedle() {
    engine::Image image(96, 160);
    const Shape head = triangle(8, 72, 88, 72, 48, 152);
    const Shape shaft = box(34, 10, 62, 76);
    const Shape arrow = unite(head, shaft);
    paint(image, grown(arrow, 5), kWhite);
    paint(image, arrow, kNeedleRed);
    paint(image, box(38, 14, 44, 72), kMagnetShine);
    return image;
}

std::vector<NamedPicture> paintBoosterArt() {
    return {{kMagnetPicture, paintMagnet()},
            {kLensPicture, paintLens()},
            {kNeedlePicture, paintNeedle()}};
}

}  // namespace levelgen
