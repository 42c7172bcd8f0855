#pragma once
// Keeps the world rotation its object had at start, so a cabin hanging on a turning wheel stays
// upright. It sets it back after every update, whichever of the wheel and the cabin updates first.
#include "engine/scene/component.h"

namespace game {

class Cabin : public engine::Component {
public:
    float initialRotation = 0;  // world degrees, taken at start

    void start() override;
    void lateUpdate() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
