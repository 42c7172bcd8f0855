#pragma once
// A frame-rate and memory label: every updateInterval seconds of real time it shows
// "FPS: 60.0 | Memory Usage: 12.34 MB". Real time, so a paused or slowed game still reads true.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class PerformanceTracker : public engine::Component {
public:
    float updateInterval = 0.5f;  // seconds of real time between refreshes
    float lastInterval = 0;       // real time of the last refresh
    int32_t frames = 0;           // frames since the last refresh
    float fps = 0;
    engine::Ref<engine::Text> performanceText;

    // "Memory Usage: 12.34 MB": the process's allocated bytes over 2^20.
    static std::string GetMemoryUsage();

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
