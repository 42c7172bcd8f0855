#pragma once
// Hides the system pointer for the rest of the run on a touch screen, where a finger, not the
// pointer, plays; a desktop player keeps the pointer. It then destroys its own object in its
// first frame.
#include "engine/scene/component.h"

namespace game {

class MouseManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> mouseCursor;  // set in scenes; not used

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
