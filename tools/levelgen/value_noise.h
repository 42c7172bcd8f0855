#pragma once
// Smooth 2D value noise from a hashed lattice, for textures and ridge lines; deterministic per
// seed.
#include <cstdint>

namespace levelgen {

class ValueNoise {
public:
    explicit ValueNoise(uint64_t seed) : seed_(seed) {}
    // In [0, 1]; features are about one unit of x and y wide.
    float at(float x, float y) const;
    // Sum of `octaves` layers, each twice as fine and half as strong; in [0, 1].
    float fractal(float x, float y, int octaves) const;

private:
    float lattice(int x, int y) const;
    uint64_t seed_;
};

}  // namespace levelgen
