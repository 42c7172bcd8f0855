#pragma once
// Totals over the unlocked levels: the sum of a per-level key for n = 1 up to and including
// `activeLevels` (read with default 0), each term read with default 0.
#include <string>

namespace game {

// More levels than the game will ever offer. A stored `activeLevels` above it (damaged, or set
// from outside) counts as this many, so that a sum never loops billions of times.
inline constexpr int kMaxLevels = 1000;

using LevelKey = std::string (*)(int level);

// `activeLevels` within 0..kMaxLevels; a larger stored value is logged, once per run.
int levelsToSum();
int sumIntOverLevels(LevelKey key);  // stops at the ends of int
float sumFloatOverLevels(LevelKey key);

}  // namespace game
