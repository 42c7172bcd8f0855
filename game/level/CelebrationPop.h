#pragma once
// A short celebration on the object it sits on: each time the object is shown it pops from
// nothing past its size and settles (the stars over the level-complete panel; an AudioSource
// beside it plays the fanfare).
#include "engine/scene/component.h"

namespace game {

class CelebrationPop : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kSettleSeconds = 0.2f;
    static constexpr float kOvershoot = 1.3f;  // of the object's own scale

    void awake() override { restingScale_ = gameObject().localScale(); }
    void onEnable() override;

private:
    engine::Routine pop();
    engine::Vec2 restingScale_{1, 1};
};

}  // namespace game
