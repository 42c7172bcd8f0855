#pragma once
// Dances frame by frame: shows danceFrames in order, each for frameDuration, and starts the
// dance again every frameDuration x (number of frames) seconds, the first time at once.
// ToggleReverse turns the order round from the next dance on. The frame shown is read from the
// time since the dance began, so the dances keep their period however the frames fall.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class DanceAnimationController : public engine::Component {
public:
    std::vector<std::string> danceFrames;                // picture names, set in the scene
    float frameDuration = 0.1f;                          // seconds
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own, taken at start
    bool isReversed = false;

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    void ToggleReverse() { isReversed = !isReversed; }

private:
    float period() const { return frameDuration * static_cast<float>(danceFrames.size()); }

    float danceStart_ = 0;  // game time at which the current dance began
    bool danceReversed_ = false;
};

}  // namespace game
