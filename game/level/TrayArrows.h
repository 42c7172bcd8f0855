#pragma once
// The arrows at the item tray's ends that tell the player the tray scrolls: each shows while
// cards lie beyond its end of the viewport, and a press on one pages the tray by one card.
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

    // Bound to the arrows' buttons: the cards move one slot right (the left arrow shows the card
    // before) or left, no further than the tray's ends.
    void PageLeft() { page(+1); }
    void PageRight() { page(-1); }

private:
    void page(int cards);
};

}  // namespace game
