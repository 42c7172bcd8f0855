#include "tools/levelgen/hud_booster_art.h"

#include <cmath>

#include "tools/levelgen/booster_art.h"
#include "tools/levelgen/canvas_painter.h"

namespace levelgen {

namespace {

constexpr int kIconBox = 96;  // pixels; the buttons show them at 48, the offers at 88
constexpr uint32_t kMagnetEmoji = 0x1F9F2, kCompassEmoji = 0x1F9ED, kMagnifierEmoji = 0x1F50D;
constexpr int kRingSize = 220, kNeedleWidth = 56, kNeedleHeight = 200;

// A thin light ring with a dark rim and four ticks, empty inside so the scene shows through.
engine::Bitmap compassRing() {
    engine::Bitmap picture(kRingSize, kRingSize);
    CanvasPainter paint(picture);
    const float c = kRingSize / 2.0f;
    paint.fillEllipse(c, c, c - 2, c - 2, {40, 30, 20}, 0.85f);
    paint.fillEllipse(c, c, c - 8, c - 8, {250, 240, 215}, 1);
    paint.fillEllipse(c, c, c - 20, c - 20, {40, 30, 20}, 0.85f);
    for (int y = 0; y < kRingSize; ++y)
        for (int x = 0; x < kRingSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c,
                        dy = static_cast<float>(y) + 0.5f - c;
            if (std::sqrt(dx * dx + dy * dy) < c - 24) picture.pixel(x, y)[3] = 0;
        }
    for (const auto& [x, y] :
         {std::pair{c, 14.0f}, {c, kRingSize - 14.0f}, {14.0f, c}, {kRingSize - 14.0f, c}})
        paint.fillEllipse(x, y, 5, 5, {200, 40, 30});
    return picture;
}

// The ring as the high-contrast mark, inside the same picture.
engine::Bitmap compassContrastRing() {
    engine::Bitmap picture(kRingSize, kRingSize);
    const float c = kRingSize / 2.0f;
    paintContrastMark(picture, c, c, c - 34, 20);  // to 106 px of 110
    return picture;
}

// An arrow whose tip is at the top; its lower half is empty, so turning it about the picture's
// centre swings the tip around the ring's middle.
engine::Bitmap compassNeedle() {
    engine::Bitmap picture(kNeedleWidth, kNeedleHeight);
    CanvasPainter paint(picture);
    const float w = kNeedleWidth, mid = kNeedleHeight / 2.0f;
    paint.fillTriangle(w / 2, 2, w - 4, 46, 4, 46, {40, 30, 20});
    paint.fillTriangle(w / 2, 8, w - 10, 42, 10, 42, {220, 45, 30});
    paint.fillRect(w / 2 - 7, 40, w / 2 + 7, mid, {40, 30, 20});
    paint.fillRect(w / 2 - 4, 40, w / 2 + 4, mid - 3, {220, 45, 30});
    paint.fillEllipse(w / 2, mid, 12, 12, {40, 30, 20});
    paint.fillEllipse(w / 2, mid, 7, 7, {250, 240, 215});
    return picture;
}

}  // namespace

std::vector<ArchiveMember> paintBoosterPictures(const EmojiFont& font) {
    return {
        {"pictures/hud/magnet.png", engine::encodePng(font.render(kMagnetEmoji, kIconBox))},
        {"pictures/hud/compass.png", engine::encodePng(font.render(kCompassEmoji, kIconBox))},
        {"pictures/hud/magnifier.png", engine::encodePng(font.render(kMagnifierEmoji, kIconBox))},
        {"pictures/hud/compass_ring.png", engine::encodePng(compassRing())},
        {"pictures/hud/compass_ring_contrast.png", engine::encodePng(compassContrastRing())},
        {"pictures/hud/compass_needle.png", engine::encodePng(compassNeedle())}};
}

}  // namespace levelgen
