#pragma once
// A found/total slider, bound to controls in scene files.
#include "engine/scene/component.h"

namespace engine {
class Slider;
}

namespace game {

class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    int totalObjects = 0;
    int foundObjects = 0;

    void reflect(engine::Fields& f) override;
    void Increment();
};

}  // namespace game
