#include "game/level/CelebrationPop.h"

#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace game {

void CelebrationPop::onEnable() {
    gameObject().setLocalScale({0, 0});
    startCoroutine(pop());
}

engine::Routine CelebrationPop::pop() {
    co_await engine::Tweens::scale(gameObject(), restingScale_ * kOvershoot, kGrowSeconds);
    co_await engine::Tweens::scale(gameObject(), restingScale_, kSettleSeconds);
}

}  // namespace game
