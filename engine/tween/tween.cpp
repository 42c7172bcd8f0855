/*
 * Forwards a tween handle's calls to its state. A handle without state reads as done but not
 * complete, and its setters do nothing, so chained calls still work.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_state.h"

namespace engine {

bool Tween::isDone() const {
    return !state_ || state_->ended;
}

bool Tween::isComplete() const {
    return state_ && state_->complete;
}

// Marks the end only: complete stays as it was and no callback runs here.
void Tween::kill() {
    if (state_) state_->ended = true;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (state_ && callback) state_->onComplete.push_back(std::move(callback));
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    if (state_) {
        state_->ease = ease;
        // Removes a curve set earlier. The curve overload leaves the named ease in place and
        // ignores a curve without keys.
        state_->curve.reset();
    }
    return *this;
}

Tween& Tween::setEase(const AnimationCurve& curve) {
    if (state_ && !curve.keys.empty()) state_->curve = curve;
    return *this;
}

}  // namespace engine
