#pragma once
// A tiny additive synthesiser: notes of a few partials with attack/decay envelopes, mixed into
// a mono buffer of floats in [-1, 1] at kSampleRate.
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;  // enough for these sounds, half the size of 44.1 kHz

enum class Wave { Sine, Square, Triangle, Noise };

struct Note {
    float start = 0;      // seconds
    float length = 0.2f;  // seconds, release included
    float pitch = 440;    // Hz at the start
    float glide = 1;      // pitch multiplier reached at the end
    float gain = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f;  // seconds
    float decay = 8;        // exponential decay rate, 1/s
};

class Synth {
public:
    explicit Synth(float seconds);
    void add(const Note& note);
    // Fades both ends over `seconds` (for loops, keeps the seam free of clicks).
    void fadeEdges(float seconds);
    std::vector<int16_t> samples() const;  // normalised to a peak of 0.9 when louder

private:
    std::vector<float> mix_;
    uint32_t noise_ = 0x12345678u;  // fixed seed: the build is reproducible
};

float noteHz(int midi);

}  // namespace soundgen
