#pragma once
// Logs the machine's memory and the process's share of it at once and then every 5 seconds.
#include "engine/scene/component.h"

namespace game {

class RAMUtilizationChecker : public engine::Component {
public:
    static constexpr float kInterval = 5;  // seconds

    // "Total System Memory: 15.5 GB | Used Memory: 0.06 GB"; used is the process's allocated
    // bytes, the only figure of its own memory the device reports.
    void CheckRAMUtilization();

    void start() override;
    void reflect(engine::Fields&) override {}
};

}  // namespace game
