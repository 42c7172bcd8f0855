#pragma once
// A sample component that logs each lifecycle step it gets, as
// "StepLogger <object name>: <step>", so a headless run shows the runtime's order of steps.
#include "engine/scene/component.h"

namespace app {

class StepLogger : public engine::Component {
public:
    // How many frames' update and lateUpdate steps are logged; later frames run silently.
    int framesToLog = 1;
    // Seconds of game time a routine started in start() waits before it logs "routine".
    float routineDelay = 0;

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void reflect(engine::Fields& f) override;

private:
    void logStep(const std::string& step) const;
    engine::Routine routineStep();
    int updates_ = 0;
    int lateUpdates_ = 0;
};

}  // namespace app
