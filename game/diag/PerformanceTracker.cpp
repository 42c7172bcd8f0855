/*
 * Counts updates and, once the interval has passed, turns the count into a frame rate and writes
 * it to the label with the memory in use. Start opens the first counting window, and each refresh
 * opens the next. Without a label the component disables itself.
 */
#include "game/diag/PerformanceTracker.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "engine/ui/text.h"

namespace game {

void PerformanceTracker::reflect(engine::Fields& f) {
    f.field("updateInterval", updateInterval)
        .field("lastInterval", lastInterval)
        .field("frames", frames)
        .field("fps", fps)
        .field("performanceText", performanceText);
}

std::string PerformanceTracker::GetMemoryUsage() {
    // Dividing by 1 << 20 counts a megabyte as 1048576 bytes, so 5242880 bytes reads 5.00 MB.
    const double megabytes =
        static_cast<double>(engine::device().allocatedBytes()) / static_cast<double>(1 << 20);
    char text[64];
    std::snprintf(text, sizeof text, "Memory Usage: %.2f MB", megabytes);
    return text;
}

void PerformanceTracker::start() {
    lastInterval = engine::Time::realtimeSinceStartup();
    frames = 0;
    if (!performanceText) {
        engine::Log::error("PerformanceTracker: the text component is not assigned");
        setEnabled(false);
    }
}

void PerformanceTracker::update() {
    ++frames;
    const float now = engine::Time::realtimeSinceStartup();
    if (now <= lastInterval + updateInterval) return;
    // Divides by the time that really passed, not by updateInterval: 30 frames in 0.6 s give 50.
    fps = static_cast<float>(frames) / (now - lastInterval);
    frames = 0;
    lastInterval = now;
    char figure[32];
    std::snprintf(figure, sizeof figure, "FPS: %.1f | ", static_cast<double>(fps));
    // Tested again because the label may have gone since start.
    if (engine::Text* label = performanceText.get()) label->text = figure + GetMemoryUsage();
}

}  // namespace game
