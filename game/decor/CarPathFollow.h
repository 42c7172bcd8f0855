#pragma once
// Drives along its markers from the first to the last, waits delayTime there, then reappears at
// the first marker and drives again.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class CarPathFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Points;  // set in the scene
    float moveSpeed = 0;                                  // world units per second
    float delayTime = 10;                                 // seconds of the wait at the last marker
    int pointsIndex = 0;
    float delayTimer = 0;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void jumpToFirst();
};

}  // namespace game
