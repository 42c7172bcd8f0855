/*
 * Expands a seed into four state words, and each next() returns one number and advances them. The
 * other draws each use exactly one next(), so adding, removing or reordering calls changes what
 * later callers get.
 */
#include "tools/levelgen/prng.h"

namespace levelgen {

namespace {

uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    // `k` must be 1 to 63, since shifting by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Prng::Prng(uint64_t seed) {
    for (auto& word : state_) word = splitMix(seed);
}

uint64_t Prng::next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

float Prng::uniform(float lo, float hi) {
    const float unit = static_cast<float>(next() >> 40) / 16777216.0f;
    return lo + (hi - lo) * unit;
}

int Prng::below(int n) {
    return static_cast<int>((next() >> 33) % static_cast<uint64_t>(n));
}

// 0 never succeeds and 1 always does, as the draw stays below 1.
bool Prng::chance(float probability) {
    return uniform(0.0f, 1.0f) < probability;
}

}  // namespace levelgen
