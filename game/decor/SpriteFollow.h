#pragma once
// Walks from marker to marker at its own depth, round and round.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class SpriteFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> points;  // set in the scene
    float speed = 2;                                      // world units per second
    int currentPointIndex = 0;

    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
