#pragma once
// Shrinks its button smoothly when tapped; ReturnToNormal grows it back. A new tap starts a new
// change without stopping one that runs, each blending from the scale it found.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
}

namespace game {

class ButtonScaler : public engine::Component {
public:
    engine::Ref<engine::Button> button;  // on the same object, found at start
    engine::Vec2 originalScale{1, 1};    // the scene is flat, so a scale has no depth
    float pressedScale = 0.75f;
    float animationDuration = 0.2f;  // seconds; 0 sets the target at once

    void reflect(engine::Fields& f) override;
    void start() override;

    void OnButtonClick();
    void ReturnToNormal();
    engine::Routine ScaleButton(engine::Vec2 targetScale);
};

}  // namespace game
