#pragma once
// Totals over the unlocked levels: the sum of a per-level key for n = 1 up to and including
// `activeLevels` (read with default 0, at most kMaxLevels; a larger value is logged once per
// run), each term read with default 0.
#include <string>

namespace game {

// More levels than the game will ever offer. A stored `activeLevels` above it (damaged, or set
// from outside) counts as this many, so that a sum never loops billions of times.
inline constexpr int kMaxLevels = 1000;

using LevelKey = std::string (*)(int level);

int sumIntOverLevels(LevelKey key);  // stops at the ends of int
float sumFloatOverLevels(LevelKey key);

}  // namespace game
