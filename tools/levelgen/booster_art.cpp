/*
 * Builds each booster picture from geometric shapes painted back to front: a glow or a grown
 * silhouette first, then the fills, then the highlights. Each paint function returns a new bitmap,
 * except paintContrastMark, which draws into the caller's image at a given centre and size.
 * paintBoosterArt runs the four painters and pairs the results with their file names.
 */
#include "tools/levelgen/booster_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "tools/levelgen/shape_painter.h"

namespace levelgen {

namespace {

constexpr Rgb kOutline{40, 24, 30};
constexpr Rgb kMagnetRed{214, 38, 44};
constexpr Rgb kMagnetShine{250, 120, 112};
constexpr Rgb kSteel{206, 214, 224};
constexpr Rgb kSteelShine{250, 252, 255};
constexpr Rgb kGold{255, 204, 64};
constexpr Rgb kGoldShine{255, 244, 190};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNeedleRed{230, 56, 48};
constexpr Rgb kContrastEdge{0, 0, 0};

}  // namespace

// A horseshoe opening downward: red arch and legs, steel poles, on a pale glow.
engine::Bitmap paintMagnet() {
    engine::Bitmap image(192, 192);
    // The legs span x 25 to 67 and 125 to 167, and the poles end at y 176. The outline adds 5 px,
    // so enlarging any of these has to leave room for it and the glow within 192 px.
    constexpr float cx = 96, cy = 82, radius = 50, half = 21, legEnd = 138, poleEnd = 176;
    const Shape arch = above(ring(cx, cy, radius, half), cy);
    const Shape legs = unite(box(cx - radius - half, cy, cx - radius + half, legEnd),
                             box(cx + radius - half, cy, cx + radius + half, legEnd));
    const Shape poles = unite(box(cx - radius - half, legEnd, cx - radius + half, poleEnd),
                              box(cx + radius - half, legEnd, cx + radius + half, poleEnd));
    const Shape body = unite(arch, legs);
    // A pale glow lifts the magnet off a busy scene.
    halo(image, grown(unite(body, poles), 5), kWhite, 0.8f, 10);
    // The whole silhouette is painted dark and 5 px larger; the red and steel on top leave just
    // its rim visible.
    paint(image, grown(unite(body, poles), 5), kOutline);
    paint(image, body, kMagnetRed);
    paint(image, above(ring(cx, cy, radius + 8, 4), cy - 10), kMagnetShine);
    paint(image, poles, kSteel);
    paint(image,
          unite(box(cx - radius - 14, legEnd + 4, cx - radius - 6, poleEnd - 4),
                box(cx + radius - 14, legEnd + 4, cx + radius - 6, poleEnd - 4)),
          kSteelShine);
    // These dark bars straddle the seam between leg and pole, so they must follow both fills.
    paint(image, box(cx - radius - half, legEnd - 2, cx - radius + half, legEnd + 2), kOutline);
    paint(image, box(cx + radius - half, legEnd - 2, cx + radius + half, legEnd + 2), kOutline);
    return image;
}

// A golden ring with a soft glow round it and four sparkles, clear in the middle so the
// object inside stays visible.
engine::Bitmap paintLens() {
    engine::Bitmap image(256, 256);
    constexpr float c = 128, radius = 100;
    halo(image, ring(c, c, radius, 7), kGoldShine, 0.55f, 18);
    paint(image, ring(c, c, radius, 9), kOutline);
    paint(image, ring(c, c, radius, 6), kGold);
    paint(image, ring(c, c, radius - 2, 1.5f), kGoldShine);
    for (int k = 0; k < 4; ++k) {
        // Puts the sparkles at 45, 135, 225 and 315 degrees, on the ring's middle line.
        const float a = std::numbers::pi_v<float> * (0.25f + 0.5f * static_cast<float>(k));
        const float x = c + radius * std::cos(a), y = c + radius * std::sin(a);
        paint(image, capsule(x - 13, y, x + 13, y, 3), kWhite);
        paint(image, capsule(x, y - 13, x, y + 13, 3), kWhite);
        paint(image, disc(x, y, 5), kWhite);
    }
    return image;
}

void paintContrastMark(engine::Bitmap& image, float cx, float cy, float radius, float band) {
    constexpr float kRingHalfWidth = 6, kEdge = 4, kNotchHalfWidth = 2.5f;
    const float ringOuter = radius + kRingHalfWidth + kEdge;
    // The notch's ends are round, so its half width is taken off both ends, and the black edge off
    // the outer one. For radius 96 and band 20 the line runs from 108.5 to 119.5, and its black
    // ends at 126. Its length is the band less 9, so the band must be wider than that.
    const float from = ringOuter + kNotchHalfWidth, to = ringOuter + band - kEdge - kNotchHalfWidth;
    for (int k = 0; k < kContrastNotches; ++k) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kContrastNotches;
        const float c = std::cos(a), s = std::sin(a);
        const Shape notch =
            capsule(cx + from * c, cy + from * s, cx + to * c, cy + to * s, kNotchHalfWidth);
        paint(image, grown(notch, kEdge), kContrastEdge);
        paint(image, notch, kWhite);
    }
    // Painted after the notches, because their black edges reach inward over the ring's place;
    // this order keeps the ring unbroken.
    paint(image, ring(cx, cy, radius, kRingHalfWidth + kEdge), kContrastEdge);
    paint(image, ring(cx, cy, radius, kRingHalfWidth), kWhite);
}

// The lens's ring at its place in the picture, as the high-contrast mark.
engine::Bitmap paintLensContrast() {
    engine::Bitmap image(256, 256);
    paintContrastMark(image, 128, 128, 96, 20);  // to 126 px from the centre
    return image;
}

// An arrow pointing down, red with a white rim, readable on any background.
engine::Bitmap paintNeedle() {
    engine::Bitmap image(96, 160);
    // The shaft ends at y 76, four pixels inside the head that starts at 72, so the union has no
    // gap. The white rim needs the margin left around the arrow.
    const Shape head = triangle(8, 72, 88, 72, 48, 152);
    const Shape shaft = box(34, 10, 62, 76);
    const Shape arrow = unite(head, shaft);
    paint(image, grown(arrow, 5), kWhite);
    paint(image, arrow, kNeedleRed);
    paint(image, box(38, 14, 44, 72), kMagnetShine);
    return image;
}

// Paints all four pictures afresh on each call; nothing is cached.
std::vector<NamedPicture> paintBoosterArt() {
    return {{kMagnetPicture, paintMagnet()},
            {kLensPicture, paintLens()},
            {kLensContrastPicture, paintLensContrast()},
            {kNeedlePicture, paintNeedle()}};
}

}  // namespace levelgen
