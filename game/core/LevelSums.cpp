#include "game/core/LevelSums.h"

#include "engine/prefs/prefs.h"
#include "game/core/Keys.h"

namespace game {

int sumIntOverLevels(LevelKey key) {
    const int last = engine::Prefs::getInt(keys::activeLevels, 0);
    int sum = 0;
    for (int n = 1; n <= last; ++n) sum += engine::Prefs::getInt(key(n), 0);
    return sum;
}

float sumFloatOverLevels(LevelKey key) {
    const int last = engine::Prefs::getInt(keys::activeLevels, 0);
    float sum = 0;
    for (int n = 1; n <= last; ++n) sum += engine::Prefs::getFloat(key(n), 0);
    return sum;
}

}  // namespace game
