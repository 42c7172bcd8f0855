#pragma once
// A running tween, shared by every copy of its handle. It starts counting game time in the
// frame after it was made, advances once a frame after update() (by Time::deltaTime), and is
// done in the frame in which its duration has passed, with the eased end value applied. A
// tween whose object is destroyed, or that is killed, ends there without completing.
#include <functional>
#include <memory>

#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

struct TweenState;

class Tween {
public:
    Tween() = default;  // an empty handle reads as done
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    // Completed, killed or ended with its object; what co_await waits for.
    bool isDone() const;
    // Reached its end value (not killed).
    bool isComplete() const;
    // Stops where it is; completion callbacks do not run.
    void kill();

    // Runs once, in the frame the tween completes.
    Tween& onComplete(std::function<void()> callback);
    // OutQuad unless set.
    Tween& setEase(Ease ease);
    // The curve's value at the normalised time is the eased progress. A curve without keys
    // leaves the ease as it was.
    Tween& setEase(const AnimationCurve& curve);

private:
    std::shared_ptr<TweenState> state_;
};

}  // namespace engine
