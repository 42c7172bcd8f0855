#pragma once
// The cover drawn while a level opens: camera input stays off while it is shown. Once the
// first-level tutorial is done it lifts after a second; before that it goes at once, so the
// tutorial's flight is not held up.
#include "engine/scene/component.h"

namespace game {

class CloudTransition : public engine::Component {
public:
    static constexpr float kLiftSeconds = 1;

    void onEnable() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::Fields& f) override;

    void Destroy();
    void enabledTouch();
};

}  // namespace game
