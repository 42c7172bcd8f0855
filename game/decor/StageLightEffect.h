#pragma once
// A swinging stage light: forever chooses a swing, a small jitter within ±10 degrees or a turn
// anywhere round, and eases toward it for one second. Half of the lights (rotateOnZ) mostly make
// full turns; the others mostly jitter.
#include "engine/scene/component.h"

namespace game {

class StageLightEffect : public engine::Component {
public:
    static constexpr float kSmallSwingDegrees = 10;
    static constexpr float kFullSwingDegrees = 360;
    static constexpr float kSwingSeconds = 1;

    float rotationSpeed = 10;
    float smoothness = 0.1f;  // with rotationSpeed, the share of the way eased per second
    float smallRotationProbability = 0.1f;
    float fullRotationProbability = 0.05f;
    bool rotateOnZ = false;     // drawn at start, even odds
    float initialRotation = 0;  // world degrees, taken at start

    void start() override;
    void reflect(engine::Fields& f) override;

    // Whether a swing with the draws r and r2 (each from [0, 1]) is a small one.
    bool isSmallSwing(float r, float r2) const;

private:
    engine::Routine swing();
    float chooseTarget() const;
};

}  // namespace game
