#pragma once
// Wobbles like jelly: stretches its height and sways sideways together on a sine of the game
// clock, each jelly at its own random phase.
#include "engine/scene/component.h"

namespace game {

class JellyAnimation : public engine::Component {
public:
    float frequency = 1;         // radians of phase per second
    float amplitude = 0.1f;      // of the y scale
    float movementRange = 0.1f;  // world units of the sideways sway
    engine::Vec3 initialPosition;
    engine::Vec2 initialScale{1, 1};
    float timeOffset = 0;  // seconds, drawn at start

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
