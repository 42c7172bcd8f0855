#pragma once
// Goes back and forth along its markers and rests a random time, with its animation stopped,
// at the far end only; at the first marker it turns back at once. It faces its way by the sign
// of its x scale. Works with or without an animation controller on its object.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class PathFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Points;  // at least two, set in the scene
    float moveSpeed = 0;                                  // world units per second
    float MinDelayTime = 0;                               // seconds of the rest at the far end
    float MaxDelayTime = 0;
    int pointsIndex = 0;
    bool isMovingForward = true;
    float originalScaleX = 1;
    float delayTimer = 0;

    PathFollow() = default;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

protected:
    // Whether a missing animation controller is an error worth reporting.
    explicit PathFollow(bool needsAnimator) : needsAnimator_(needsAnimator) {}

private:
    void restAtFarEnd();
    void drawDelay();
    void setAnimating(bool on);

    bool needsAnimator_ = false;
};

}  // namespace game
