/*
 * Adds up one preference per level, calling the given key function with each level number to get
 * the name to read. Both sums take their upper bound from levelsToSum.
 */
#include "game/core/LevelSums.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"

namespace game {
namespace {

// A negative count becomes 0, which leaves the sum at 0; 5000 becomes 1000.
int levelsToSum() {
    const int stored = engine::Prefs::getInt(keys::activeLevels, 0);
    static bool logged = false;
    if (stored > kMaxLevels && !logged) {
        logged = true;
        engine::Log::warning("activeLevels is " + std::to_string(stored) + ", read as " +
                             std::to_string(kMaxLevels) + ", the most levels there can be");
    }
    return std::clamp(stored, 0, kMaxLevels);
}

}  // namespace

int sumIntOverLevels(LevelKey key) {
    const int last = levelsToSum();
    int sum = 0;
    // Clamping happens at each step, so a negative term after the limit was reached lowers the sum
    // from that limit.
    for (int n = 1; n <= last; ++n) sum = addClamped(sum, engine::Prefs::getInt(key(n), 0));
    return sum;
}

float sumFloatOverLevels(LevelKey key) {
    const int last = levelsToSum();
    float sum = 0;
    for (int n = 1; n <= last; ++n) sum += engine::Prefs::getFloat(key(n), 0);
    return sum;
}

}  // namespace game
