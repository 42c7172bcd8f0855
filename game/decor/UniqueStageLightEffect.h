#pragma once
// A pulsing stage light: the colour of its light sprite rises from minColor to maxColor and back,
// one rise per second at speed 1.
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class UniqueStageLightEffect : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> stageLightSprite;  // set in the scene
    engine::Color minColor{1, 1, 1, 0.5f};
    engine::Color maxColor{1, 1, 1, 1};
    float speed = 1;  // of the ping-pong phase per second

    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
