/*
 * Throws a ring of glints outward from a point on the canvas and drives the whole effect from one
 * progress value running from 0 to 1. burst builds the parent rectangle, fills it with glints and
 * places them at 0, so the first frame shown is already laid out. After that update turns elapsed
 * time into progress, and place derives position, size and colour from it afresh, with nothing
 * accumulated between frames.
 */
#include "game/level/FindSparkle.h"

#include <cmath>
#include <numbers>

#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Accessibility.h"
#include "game/core/ScreenSpace.h"

namespace game {

namespace {
constexpr float kGlintSize = 20;    // reference pixels across at the start
constexpr float kFarReach = 190;    // past the half-width of a find's bubble
constexpr float kNearReach = 135;   // every other glint stops short, so the burst is not a ring
constexpr float kEndShrink = 0.3f;  // of its size at the end
const engine::Color kSparkleGold{1.0f, 0.78f, 0.18f, 1.0f};
}  // namespace

FindSparkle* FindSparkle::burst(engine::GameObject& layer, engine::Vec2 worldPoint) {
    if (accessibility::reducedMotion()) return nullptr;
    engine::GameObject& object = engine::Runtime::current().createObject(kName, &layer);
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.sizeDelta = {0, 0};
    // A failed placement removes the half-built object, so no empty one stays behind in the layer.
    if (!placeOverWorldPoint(rect, worldPoint)) {
        engine::destroy(object);
        return nullptr;
    }
    auto& sparkle = object.addComponent<FindSparkle>();
    sparkle.addGlints();
    sparkle.place(0);
    return &sparkle;
}

void FindSparkle::addGlints() {
    engine::Runtime& runtime = engine::Runtime::current();
    for (int k = 0; k < kGlints; ++k) {
        engine::GameObject& glint = runtime.createObject("Glint", &gameObject());
        auto& rect = glint.addComponent<engine::RectTransform>();
        rect.sizeDelta = {kGlintSize, kGlintSize};
        glint.setLocalRotation(45);  // a diamond
        auto& image = glint.addComponent<engine::Image>();
        image.raycastTarget = false;
        // The glints stand at equal angles. With 12 of them, k = 3 gives a quarter turn, direction
        // (0, 1), and being odd takes the near reach of 135.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kGlints;
        glints_.push_back({&rect,
                           &image,
                           {std::cos(angle), std::sin(angle)},
                           k % 2 == 0 ? kFarReach : kNearReach});
    }
}

// Fast out and slowing (an ease-out), shrinking and fading towards the end.
void FindSparkle::place(float progress) {
    // Halfway, at 0.5, out is 0.75, so a far glint is 142.5 pixels out, at scale 0.65 and alpha
    // 0.75.
    const float out = 1 - (1 - progress) * (1 - progress);
    const float scale = 1 - (1 - kEndShrink) * progress;
    for (const Glint& glint : glints_) {
        glint.rect->anchoredPosition = glint.direction * (glint.reach * out);
        glint.rect->gameObject().setLocalScale({scale, scale});
        glint.image->color = {kSparkleGold.r, kSparkleGold.g, kSparkleGold.b,
                              1 - progress * progress};
    }
}

void FindSparkle::update() {
    elapsed_ += engine::Time::deltaTime();
    // Without the clamp a long last frame would pass 1, where the glints turn back inward and
    // alpha drops below 0.
    place(engine::clamp01(elapsed_ / kSeconds));
    if (elapsed_ >= kSeconds) engine::destroy(gameObject());
}

}  // namespace game
