#pragma once
// On a switch of the settings panel: shows the word for its state, "ON" or "OFF", and hides the
// other. The switch's graphic is only the green cover, so without this both words would be drawn
// over each other while it is off.
#include "engine/scene/component.h"

namespace engine {
class Toggle;
}

namespace game {

class ToggleLabels : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::GameObject> onLabel;
    engine::Ref<engine::GameObject> offLabel;

    void start() override { show(); }
    void lateUpdate() override { show(); }
    void reflect(engine::Fields& f) override;

private:
    void show();
};

}  // namespace game
