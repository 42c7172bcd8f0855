#pragma once
// Swims between two markers, turning round (mirroring its x scale) at each.
#include "engine/scene/component.h"

namespace game {

class Swimming : public engine::Component {
public:
    engine::Ref<engine::GameObject> point0, point1;  // set in the scene
    float speed = 2;                                 // world units per second
    bool movingTowardsPoint1 = true;

    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
