#include "game/level/CelebrationPop.h"

#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"
#include "game/core/Accessibility.h"

namespace game {

// With reduced motion it is shown at its size at once.
void CelebrationPop::onEnable() {
    if (accessibility::reducedMotion()) {
        gameObject().setLocalScale(restingScale_);
        return;
    }
    gameObject().setLocalScale({0, 0});
    startCoroutine(pop());
}

engine::Routine CelebrationPop::pop() {
    co_await engine::Tweens::scale(gameObject(), restingScale_ * kOvershoot, kGrowSeconds);
    co_await engine::Tweens::scale(gameObject(), restingScale_, kSettleSeconds);
}

}  // namespace game
