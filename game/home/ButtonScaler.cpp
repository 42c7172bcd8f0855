/*
 * Animates the object's scale with a coroutine that blends, frame by frame, from the current scale
 * to a target based on originalScale.
 */
#include "game/home/ButtonScaler.h"

#include <algorithm>

#include "engine/scene/runtime.h"
#include "engine/ui/button.h"

namespace game {

void ButtonScaler::reflect(engine::Fields& f) {
    f.field("pressedScale", pressedScale)
        .field("animationDuration", animationDuration)
        .method("OnButtonClick", &ButtonScaler::OnButtonClick)
        .method("ReturnToNormal", &ButtonScaler::ReturnToNormal);
}

void ButtonScaler::start() {
    button = gameObject().getComponent<engine::Button>();
    originalScale = gameObject().localScale();
    if (button) button->addListener([this] { OnButtonClick(); });
}

void ButtonScaler::OnButtonClick() {
    // Scaling from originalScale, not the current scale, keeps repeated taps from adding up: 1
    // gives 0.75 each time.
    startCoroutine(ScaleButton(originalScale * pressedScale));
}

void ButtonScaler::ReturnToNormal() {
    startCoroutine(ScaleButton(originalScale));
}

engine::Routine ButtonScaler::ScaleButton(engine::Vec2 targetScale) {
    float elapsed = 0;
    const engine::Vec2 from = gameObject().localScale();
    while (elapsed < animationDuration) {
        const float t = std::clamp(elapsed / animationDuration, 0.f, 1.f);
        gameObject().setLocalScale(from + (targetScale - from) * t);
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // The loop ends before t reaches 1, so the exact target is set here: with 0.1 s frames and 0.2
    // s, t is 0, then 0.5.
    gameObject().setLocalScale(targetScale);
}

}  // namespace game
