#pragma once
// Turns about its own view axis at a steady rate; its cabins (Cabin) hang on it upright.
#include "engine/scene/component.h"

namespace game {

class FerrisWheel : public engine::Component {
public:
    float radius = 5;         // of the wheel's art; the turn does not use it
    float rotationSpeed = 2;  // degrees per second, counter-clockwise

    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
