#pragma once
// Shuttles back and forth along its markers, pausing delayTime at every marker (the first
// included, from the start), and faces its way by the sign of its x scale. The bus, fish, koi
// and rider components are this one with their own facing scale.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class BackAndForthPathFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> points;  // at least two, set in the scene
    float moveSpeed = 0;                                  // world units per second
    float delayTime = 0;                                  // seconds of the pause at each marker
    int currentPointIndex = 0;
    bool isMovingForward = true;
    float delayTimer = 0;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

protected:
    // The scale while moving forward; backward mirrors its x.
    explicit BackAndForthPathFollow(float facingScale) : facingScale_(facingScale) {}

private:
    void pickNextMarker();

    float facingScale_;
    bool reportedNoPoints_ = false;
};

}  // namespace game
