/*
 * Samples two byte counts from the device, converts them and logs one line, from a timer that
 * start sets going.
 */
#include "game/diag/RAMUtilizationChecker.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/services/device.h"

namespace game {

void RAMUtilizationChecker::start() {
    invokeRepeating([this] { CheckRAMUtilization(); }, 0, kInterval, "CheckRAMUtilization");
}

void RAMUtilizationChecker::CheckRAMUtilization() {
    constexpr double kMegabyte = 1 << 20;
    const double systemMegabytes =
        static_cast<double>(engine::device().systemMemoryBytes()) / kMegabyte;
    // Dividing by 2^20 and then by 1024 gives units of 2^30 bytes: 64 MB allocated is 0.0625 and
    // prints as 0.06.
    const double usedGigabytes =
        static_cast<double>(engine::device().allocatedBytes()) / kMegabyte / 1024;
    char line[96];
    std::snprintf(line, sizeof line, "Total System Memory: %.2f GB | Used Memory: %.2f GB",
                  systemMegabytes / 1024, usedGigabytes);
    engine::Log::info(line);
}

}  // namespace game
