#pragma once
// The arrow of the magnifier's lens and of the free hint: kept beside the lens and turned toward
// it every frame (a needle drawn pointing down at rotation 0 then points at the lens), with the
// hint's card, when one shows, on the far side of the arrow (CalloutLayout): the arrow points at
// the ring from the card without crossing it, wherever the lens lies on screen. The card keeps
// under the top bar's buttons and, where there is room, above the tray. The needle is a world
// sprite, since HUD rectangles do not turn: this component's own rectangle is moved to where the
// arrow goes and the needle kept over its centre at one on-screen size. It shows only while a lens
// exists and otherwise keeps its last place and rotation.
#include <vector>

#include "engine/scene/component.h"
#include "game/level/CalloutLayout.h"

namespace engine {
class RectTransform;
}

namespace game {

class HintArrowFollow : public engine::Component {
public:
    static constexpr float kReferenceSize = 7.2f;  // orthographic size at which the scale is 1
    static constexpr float kGap = 8;               // reference pixels: ring to arrow to card

    engine::Ref<engine::GameObject> needle;  // set in the scene
    engine::Ref<engine::GameObject> target;  // the lens, set every frame
    // The hint cards that go with the arrow; the first one shown is laid out beside it.
    std::vector<engine::Ref<engine::GameObject>> cards;
    // What the arrow and its card keep clear of while it shows (the other boosters' cards, the
    // compass).
    std::vector<engine::Ref<engine::GameObject>> keepClearOf;
    engine::Ref<engine::GameObject> tray;  // the card stays above it where there is room
    float topClearance = 80;               // reference pixels under the top edge: the top bar

    void update() override;
    void reflect(engine::Fields& f) override;

private:
    callout::Side side_ = callout::Side::Above;  // kept while it fits, so the card does not jump

    void layOutBesideLens();
    engine::RectTransform* shownCard() const;
    void keepOverAnchor();
};

}  // namespace game
