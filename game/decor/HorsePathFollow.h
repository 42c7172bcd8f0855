#pragma once
// Walks from marker to marker at its own depth and, past the last, walks back to the first and
// starts over. With loop off it says so each time it starts over.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class HorsePathFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> pathPoints;  // set in the scene
    float speed = 2;                                          // world units per second
    bool loop = true;
    int currentPointIndex = 0;

    void update() override;
    void reflect(engine::Fields& f) override;

private:
    bool reportedNoPoints_ = false;
};

}  // namespace game
