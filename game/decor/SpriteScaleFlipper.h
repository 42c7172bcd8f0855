#pragma once
// Mirrors its sprite horizontally every flipInterval seconds, the first time one interval after
// it starts.
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SpriteScaleFlipper : public engine::Component {
public:
    float flipInterval = 1;                              // seconds
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own, taken at start
    bool isFlipped = false;

    void start() override;
    void reflect(engine::Fields& f) override;

private:
    void flip();
};

}  // namespace game
