#include "tools/levelgen/ui_kit_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "tools/levelgen/shape_painter.h"

namespace levelgen {

namespace {

constexpr Rgb kPill{34, 28, 22};
constexpr Rgb kShadow{0, 0, 0};
constexpr Rgb kIcon{255, 250, 240};
constexpr Rgb kRim{255, 214, 120};
constexpr Rgb kRingGold{255, 211, 77};
constexpr Rgb kCloseFace{181, 73, 58};
constexpr Rgb kLockDark{10, 22, 34};  // the level list's lock cover
constexpr Rgb kContrastYellow{255, 230, 0};
constexpr Rgb kContrastEdge{0, 0, 0};
constexpr int kRingPictureSize = 256;
constexpr float kRingCentre = kRingPictureSize / 2.0f;
// Inside the picture's edge, so the ring's pulse and its glow stay in the picture.
constexpr float kRingRadius = 106;

// The pill with its shadow and a thin warm rim; returns the pill's shape.
Shape pillOn(engine::Bitmap& image) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const Shape pill = roundedBox(4, 4, w - 4, h - 10, (h - 14) / 2);
    halo(image, shifted(pill, 0, 5), kShadow, 0.35f, 6);
    paint(image, pill, kRim, 0.9f);
    paint(image, grown(pill, -3), kPill, 0.95f);
    return pill;
}

}  // namespace

// A house: a roof over a body with a door.
engine::Bitmap paintHomeButton() {
    engine::Bitmap image(240, 112);
    pillOn(image);
    constexpr float cx = 120, top = 22, eaves = 54, foot = 86;
    const Shape roof = triangle(cx - 40, eaves, cx, top, cx + 40, eaves);
    const Shape body = box(cx - 27, eaves - 4, cx + 27, foot);
    paint(image, grown(unite(roof, body), 1), kIcon);
    paint(image, roundedBox(cx - 9, 62, cx + 9, foot + 1, 4), kPill);
    return image;
}

// A gear: a toothed wheel with a hole.
engine::Bitmap paintSettingsButton() {
    engine::Bitmap image(280, 112);
    pillOn(image);
    constexpr float cx = 140, cy = 51, radius = 24;
    Shape gear = disc(cx, cy, radius);
    for (int k = 0; k < 8; ++k) {
        const float a = std::numbers::pi_v<float> * static_cast<float>(k) / 4;
        const float x = cx + (radius + 6) * std::cos(a), y = cy + (radius + 6) * std::sin(a);
        gear = unite(gear, capsule(cx, cy, x, y, 6));
    }
    paint(image, gear, kIcon);
    paint(image, disc(cx, cy, 10), kPill);
    return image;
}

// A cross on a round button, with the pills' shadow and rim.
engine::Bitmap paintCloseButton() {
    engine::Bitmap image(128, 128);
    constexpr float cx = 64, cy = 61, radius = 54, arm = 22;
    const Shape face = disc(cx, cy, radius);
    halo(image, shifted(face, 0, 4), kShadow, 0.35f, 6);
    paint(image, face, kRim, 0.9f);
    paint(image, grown(face, -3), kCloseFace);
    paint(image,
          unite(capsule(cx - arm, cy - arm, cx + arm, cy + arm, 8),
                capsule(cx - arm, cy + arm, cx + arm, cy - arm, 8)),
          kIcon);
    return image;
}

// The shadow falls a little below the body, as from a light above the screen.
engine::Bitmap paintPanel() {
    constexpr int kSize = 112;
    constexpr float kCornerRadius = 22;
    engine::Bitmap image(kSize, kSize);
    const float far = kSize - kPanelOverhang;
    const Shape body = roundedBox(kPanelOverhang, kPanelOverhang, far, far, kCornerRadius);
    halo(image, shifted(body, 0, 5), kShadow, 0.3f, 17);
    paint(image, body, {255, 255, 255});
    return image;
}

// A rounded body under a shackle whose legs go into it, and a keyhole.
engine::Bitmap paintPadlock() {
    engine::Bitmap image(96, 128);
    constexpr float cx = 48, shackleFoot = 60;
    const Shape shackle =
        unite(above(ring(cx, 44, 26, 7), 44), unite(capsule(cx - 26, 44, cx - 26, shackleFoot, 7),
                                                    capsule(cx + 26, 44, cx + 26, shackleFoot, 7)));
    const Shape body = roundedBox(8, 56, 88, 122, 14);
    paint(image, shackle, kIcon);
    paint(image, body, kIcon);
    paint(image, unite(disc(cx, 82, 9), triangle(cx - 7, 104, cx, 84, cx + 7, 104)), kLockDark);
    return image;
}

engine::Bitmap paintTrayArrow(bool pointsRight) {
    engine::Bitmap image(60, 144);
    const Shape tab = roundedBox(2, 2, 58, 142, 14);
    paint(image, tab, kRim, 0.8f);
    paint(image, grown(tab, -3), kPill, 0.85f);
    const Shape chevron =
        pointsRight ? triangle(21, 50, 43, 72, 21, 94) : triangle(39, 50, 39, 94, 17, 72);
    paint(image, grown(chevron, 1), kIcon);
    return image;
}

engine::Bitmap paintSpotlightRing() {
    engine::Bitmap image(kRingPictureSize, kRingPictureSize);
    halo(image, ring(kRingCentre, kRingCentre, kRingRadius, 6), kShadow, 0.45f, 8);
    paint(image, ring(kRingCentre, kRingCentre, kRingRadius, 6), kRingGold);
    return image;
}

// Two rings, each yellow inside a black edge, so one of the two colours stands out on any scene.
engine::Bitmap paintSpotlightContrastRing() {
    engine::Bitmap image(kRingPictureSize, kRingPictureSize);
    for (const auto& [radius, halfWidth] :
         {std::pair{kRingRadius, 9.0f}, {kRingRadius - 26, 6.0f}}) {
        paint(image, ring(kRingCentre, kRingCentre, radius, halfWidth + 4), kContrastEdge);
        paint(image, ring(kRingCentre, kRingCentre, radius, halfWidth), kContrastYellow);
    }
    return image;
}

// The fade starts inside the ring's inner edge and ends past its outer one, so the ring covers
// the edge of the light at every size its pulse takes.
engine::Bitmap paintSpotlightHole() {
    constexpr int kSize = 128;
    constexpr float kCentre = kSize / 2.0f;
    constexpr float kClearRadius = 0.76f * kCentre, kDimRadius = 0.92f * kCentre;
    engine::Bitmap image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - kCentre,
                                       static_cast<float>(y) + 0.5f - kCentre);
            const float t =
                std::clamp((d - kClearRadius) / (kDimRadius - kClearRadius), 0.0f, 1.0f);
            uint8_t* px = image.pixel(x, y);
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(255 * t * t * (3 - 2 * t)));
        }
    return image;
}

std::vector<NamedPicture> paintUiKit() {
    return {{kHomeButtonPicture, paintHomeButton()},
            {kSettingsButtonPicture, paintSettingsButton()},
            {kCloseButtonPicture, paintCloseButton()},
            {kPanelPicture, paintPanel()},
            {kTrayArrowLeftPicture, paintTrayArrow(false)},
            {kTrayArrowRightPicture, paintTrayArrow(true)},
            {kSpotlightRingPicture, paintSpotlightRing()},
            {kSpotlightContrastRingPicture, paintSpotlightContrastRing()},
            {kSpotlightHolePicture, paintSpotlightHole()}};
}

}  // namespace levelgen
