#pragma once
// A looping ticket collector: walks from point1 to point2, then is back at point1 at once and
// walks again.
#include "engine/scene/component.h"

namespace game {

class TicketCollector : public engine::Component {
public:
    engine::Ref<engine::GameObject> point1, point2;  // set in the scene
    float speed = 2;                                 // world units per second

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
