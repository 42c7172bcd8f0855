#pragma once
// A swaying tree top: rises moveDistance above where it starts and sinks back, again and again.
#include "engine/scene/component.h"

namespace game {

class Tree2DA : public engine::Component {
public:
    float moveSpeed = 0.1f;     // world units per second
    float moveDistance = 0.1f;  // world units
    engine::Vec3 startPos;
    engine::Vec3 targetPos;
    bool movingUp = true;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
