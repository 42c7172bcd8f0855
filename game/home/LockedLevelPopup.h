#pragma once
// The locked-level popup hides itself a while after it appears. A second tap while it shows
// does not restart the wait: only going from hidden to shown does.
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class LockedLevelPopup : public engine::Component {
public:
    static constexpr float kShownSeconds = 2;

    engine::Ref<engine::Text> text;

    void reflect(engine::Fields& f) override;
    void onEnable() override;
    void DisablePopup();
};

}  // namespace game
