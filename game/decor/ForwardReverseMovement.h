#pragma once
// Glides from one marker to the other and back, pausing delayTime at each end. The position is
// the interpolation between the markers by t, so moving a marker moves the whole line.
#include "engine/scene/component.h"

namespace game {

class ForwardReverseMovement : public engine::Component {
public:
    engine::Ref<engine::GameObject> point0, point1;  // set in the scene
    float speed = 1;                                 // of t, per second
    float delayTime = 1;                             // seconds of the pause at each end
    float t = 0;
    bool movingForward = true;
    float delayTimer = 0;

    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void turnAt(float end);
};

}  // namespace game
