#pragma once
// The arrows at the item tray's ends that tell the player the tray scrolls: each shows while
// cards lie beyond its end of the viewport.
#include "engine/scene/component.h"

namespace engine {
class ScrollRect;
}

namespace game {

class TrayArrows : public engine::Component {
public:
    static constexpr float kSlackPixels = 1;  // screen pixels; rounding is no hidden card

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> leftArrow;
    engine::Ref<engine::GameObject> rightArrow;

    void lateUpdate() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
