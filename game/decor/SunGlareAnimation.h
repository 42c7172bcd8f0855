#pragma once
// A sun glare that flickers: its sprite's opacity eases toward a random target within
// [minOpacity, maxOpacity], and a new target is drawn every changeInterval seconds.
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SunGlareAnimation : public engine::Component {
public:
    float minOpacity = 0.2f;
    float maxOpacity = 0.8f;
    float changeInterval = 2;                            // seconds
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own, taken at start
    float targetOpacity = 0;
    float currentOpacity = 0;
    float timeSinceLastChange = 0;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    float drawOpacity() const;
    void showOpacity();
};

}  // namespace game
