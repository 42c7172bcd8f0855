#pragma once
// A compass placed in the world: at its start it looks for a hidden object within each of its
// radii in turn, points its needle and line at the first found and moves its marker onto it,
// then after 6 s shrinks and fades away in half a second.
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Compass : public engine::Component {
public:
    static constexpr float kShownSeconds = 6;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFadeStartScale = 1.2f;

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> needle;   // drawn pointing up at rotation 0
    engine::Ref<engine::GameObject> cluster;  // marker moved onto the target
    engine::Ref<engine::LineRenderer> line;   // from the compass (point 0) to the target
    std::vector<float> radii;                 // world units, tried in order
    int whatIsObject = 0;                     // layer mask of the hidden objects' colliders
    bool once = true;                         // until a target is chosen

    void start() override;
    void reflect(engine::Fields& f) override;

private:
    void choose(engine::GameObject& chosen);
    engine::Routine fadeAway();
};

}  // namespace game
