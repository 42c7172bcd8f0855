#pragma once
// Totals over the unlocked levels: the sum of a per-level key for n = 1 up to and including
// `activeLevels` (read with default 0), each term read with default 0.
#include <string>

namespace game {

using LevelKey = std::string (*)(int level);

int sumIntOverLevels(LevelKey key);
float sumFloatOverLevels(LevelKey key);

}  // namespace game
