#pragma once
// Turns a needle toward the magnifier's lens every frame; a needle drawn pointing down at
// rotation 0 then points at the lens. The needle is a world sprite, since HUD rectangles do not
// turn: when this component sits on a HUD rectangle, the needle is kept over that rectangle's
// centre at one on-screen size. It shows only while a lens exists and otherwise keeps its last
// rotation.
#include "engine/scene/component.h"

namespace game {

class HintArrowFollow : public engine::Component {
public:
    static constexpr float kReferenceSize = 7.2f;  // orthographic size at which the scale is 1

    engine::Ref<engine::GameObject> needle;  // set in the scene
    engine::Ref<engine::GameObject> target;  // the lens, set every frame

    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void keepOverAnchor();
};

}  // namespace game
