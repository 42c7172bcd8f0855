/*
 * Steps the running tweens of the current context and fires their completion callbacks. A runner
 * registers itself in the context when built; advance() then moves each eligible tween, drops the
 * ended ones and only afterwards runs the callbacks collected on the way.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <functional>

#include "engine/core/context.h"
#include "engine/tween/tween_state.h"

namespace engine {
namespace {
struct CurrentRunner {
    TweenRunner* runner = nullptr;
};
TweenRunner*& currentRunner() {
    return Context::current().get<CurrentRunner>().runner;
}
}  // namespace

TweenRunner::TweenRunner() {
    currentRunner() = this;
}

TweenRunner::~TweenRunner() {
    // A runner built later may have taken the slot, and destroying the older one must not clear
    // it.
    if (currentRunner() == this) currentRunner() = nullptr;
}

TweenRunner* TweenRunner::current() {
    return currentRunner();
}

void TweenRunner::add(std::shared_ptr<TweenState> tween) {
    running_.push_back(std::move(tween));
}

void TweenRunner::advance(float dt, uint64_t frame) {
    std::vector<std::function<void()>> callbacks;
    // Index loop over the tweens present now: callbacks below may add more.
    const size_t count = running_.size();
    moved_ = false;
    for (size_t i = 0; i < count; ++i) {
        TweenState& tween = *running_[i];
        // A tween made in frame 10 is skipped while frame is 10 and takes its first step in frame
        // 11.
        if (tween.ended || tween.createdFrame >= frame) continue;
        GameObject* object = tween.target.get();
        if (!object || object->isDestroying()) {
            tween.ended = true;
            continue;
        }
        // Captured at the first step rather than at creation, so the tween starts from wherever
        // the object is by then.
        if (!tween.started) tween.captureStart(*object);
        tween.elapsed += dt;
        const bool finished = tween.elapsed >= tween.duration - kTimeSlack;
        const float t = finished ? 1.0f : static_cast<float>(tween.elapsed / tween.duration);
        tween.apply(*object, tween.easedProgress(t));
        moved_ = true;
        if (finished) {
            tween.complete = tween.ended = true;
            for (auto& c : tween.onComplete) callbacks.push_back(std::move(c));
            tween.onComplete.clear();
        }
    }
    // Ended tweens leave the list before the callbacks run, so a callback can add tweens without
    // disturbing the loop or this erase.
    std::erase_if(running_, [](const auto& t) { return t->ended; });
    for (auto& c : callbacks) c();
}

}  // namespace engine
