#pragma once
// Seeded pseudo-random numbers with the same output on every platform and library version
// (xoshiro256** seeded through splitmix64), so a level's seed fixes its layout bit for bit.
#include <cstdint>

namespace levelgen {

class Prng {
public:
    explicit Prng(uint64_t seed);

    uint64_t next();
    // Uniform in [lo, hi), from the top 24 bits.
    float uniform(float lo, float hi);
    // Uniform integer in [0, n); n > 0.
    int below(int n);
    bool chance(float probability);

private:
    uint64_t state_[4];
};

}  // namespace levelgen
