#pragma once
// A found/total label, bound to controls in scene files.
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class FoundText : public engine::Component {
public:
    int totalObjects = 0;
    int foundObjects = 0;
    engine::Ref<engine::Text> text;

    void reflect(engine::Fields& f) override;
    void UpdateCount();
};

}  // namespace game
