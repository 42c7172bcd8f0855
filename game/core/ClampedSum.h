#pragma once
// Sums of counts read from the store or a scene file, which may hold any int: the result stops at
// the ends of int rather than overflowing.
#include <limits>

namespace game {

inline int addClamped(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
