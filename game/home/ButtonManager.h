#pragma once
// Highlights the bottom bar's tab tapped last: it gets selectedColor as its normal colour, the
// other tabs the colours the home tab had when the component started. A tab's normal colour is
// the colour of its Image.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
}

namespace game {

class ButtonManager : public engine::Component {
public:
    engine::Ref<engine::Button> homeButton;
    engine::Ref<engine::Button> quickFireButton;
    engine::Ref<engine::Button> hardCoreButton;
    engine::Color originalColorBlock{1, 1, 1, 1};
    engine::Color selectedColor{0, 0, 0, 1};

    void reflect(engine::Fields& f) override;
    void start() override;

    void ChangeButtonColor(engine::Button* button);
    void ResetButtonColors();
};

}  // namespace game
