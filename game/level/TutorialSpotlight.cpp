#include "game/level/TutorialSpotlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Accessibility.h"
#include "game/core/ScreenSpace.h"
#include "game/core/Shown.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/ZoomAndPan.h"

namespace game {

namespace {

// From (x0, y0) to (x1, y1) in reference pixels of the parent's lower-left corner; an empty
// band where the hole reaches the edge.
void placeBand(engine::RectTransform* band, float x0, float y0, float x1, float y1) {
    if (!band) return;
    band->anchorMin = band->anchorMax = {0, 0};
    band->pivot = {0, 0};
    band->anchoredPosition = {x0, y0};
    band->sizeDelta = {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void TutorialSpotlight::reflect(engine::Fields& f) {
    f.field("cover", cover)
        .field("below", below)
        .field("above", above)
        .field("left", left)
        .field("right", right)
        .field("hole", hole)
        .field("ring", ring)
        .field("ringPicture", ringPicture)
        .field("ringSprite", ringSprite)
        .field("contrastRingSprite", contrastRingSprite);
}

engine::GameObject* TutorialSpotlight::target() {
    const ZoomAndPan* camera = ZoomAndPan::instance.get();
    if (!camera) return nullptr;
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    if (tutorial && tutorial->isOnBoardActivated && camera->OnBoardObj)
        return camera->OnBoardObj.get();
    const auto& overlay = camera->animatedOnBoardOverlay;
    if (overlay && overlay->activeInHierarchy() && camera->animatedOnBoardObj)
        return camera->animatedOnBoardObj.get();
    return nullptr;
}

// After the camera's flight of the frame, so the hole sits where the object is drawn.
void TutorialSpotlight::lateUpdate() {
    engine::GameObject* shownObject = target();
    setShown(cover, shownObject != nullptr);
    if (!shownObject || !ring) return;
    if (!placeOverWorldPoint(*ring, shownObject->position().xy())) return;
    layOut(ring->anchoredPosition, kHoleRadius * referencePixelsPerWorldUnit(*ring));
    // With reduced motion the ring holds its size.
    if (!accessibility::reducedMotion()) pulseSeconds_ += engine::Time::deltaTime();
    const float phase = 2 * std::numbers::pi_v<float> * kPulsesPerSecond * pulseSeconds_;
    const float scale = 1 + kPulseScale * std::sin(phase);
    ring->gameObject().setLocalScale({scale, scale});
}

void TutorialSpotlight::layOut(engine::Vec2 centre, float radius) {
    auto* own = cover ? cover->getComponent<engine::RectTransform>() : nullptr;
    if (!own) return;
    const engine::Vec2 size = own->size();
    // The hole's edges on whole screen pixels, so that the bands and the hole's picture meet
    // without a seam however a renderer rounds them.
    const engine::Canvas* canvas = engine::Canvas::of(own->gameObject());
    const float pixels = canvas ? canvas->scaleFactor() : 1;
    const auto onPixel = [&](float v) { return std::round(v * pixels) / pixels; };
    const float x0 = onPixel(centre.x - radius), x1 = onPixel(centre.x + radius);
    const float y0 = onPixel(centre.y - radius), y1 = onPixel(centre.y + radius);
    placeBand(below.get(), 0, 0, size.x, y0);
    placeBand(above.get(), 0, y1, size.x, size.y);
    placeBand(left.get(), 0, y0, x0, y1);
    placeBand(right.get(), x1, y0, size.x, y1);
    placeBand(hole.get(), x0, y0, x1, y1);
    ring->pivot = {0.5f, 0.5f};
    ring->sizeDelta = {2 * radius, 2 * radius};
    const std::string& wanted = accessibility::highContrast() ? contrastRingSprite : ringSprite;
    if (ringPicture && ringPicture->sprite != wanted) ringPicture->sprite = wanted;
}

}  // namespace game
