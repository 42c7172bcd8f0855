#pragma once
// Caps the window's frame rate at 60 frames per second as soon as it is created. Headless runs
// step a fixed 1/60 s and never wait, so it changes nothing there.
#include "engine/scene/component.h"

namespace game {

class TargetFrameRate : public engine::Component {
public:
    static constexpr int kFramesPerSecond = 60;

    void awake() override;
    void reflect(engine::Fields&) override {}
};

}  // namespace game
