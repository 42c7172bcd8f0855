#pragma once
// The running tweens of one runtime, advanced once a frame after update().
#include <memory>
#include <vector>

namespace engine {

struct TweenState;

class TweenRunner {
public:
    // A tween finishes when less than this (seconds) remains: a 0.5 s tween at 60 frames a
    // second ends in its 30th frame even though 30 float steps add up a hair short.
    static constexpr double kTimeSlack = 1e-4;

    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The current runtime's runner, or nullptr when tweens are not installed.
    static TweenRunner* current();

    void add(std::shared_ptr<TweenState> tween);
    void advance(float dt, uint64_t frame);
    // Whether the last advance() moved anything (a tween's last step included).
    bool movedLastFrame() const { return moved_; }

private:
    std::vector<std::shared_ptr<TweenState>> running_;
    bool moved_ = false;
};

}  // namespace engine
