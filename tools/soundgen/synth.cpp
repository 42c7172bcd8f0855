/*
 * Renders notes into a floating-point mix whose length is fixed at construction, then converts it
 * to 16-bit samples. Notes sum where they overlap, and the mix may exceed 1 until samples() scales
 * it. Edge fades multiply what is already mixed, so they belong after the last add().
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

Synth::Synth(float seconds) : mix_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

// Each 12 steps double the frequency: 69 gives 440 Hz, 81 gives 880.
float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

void Synth::add(const Note& note) {
    const auto first = static_cast<size_t>(note.start * kSampleRate);
    const auto count = static_cast<size_t>(note.length * kSampleRate);
    double phase = 0;
    // A note running past the end of the mix is cut off there.
    for (size_t i = 0; i < count && first + i < mix_.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float progress = t / note.length;
        const float hz = note.pitch * std::pow(note.glide, progress);
        // Phase accumulates in cycles because the glide changes hz at every sample; computing hz *
        // t would bend the pitch wrongly.
        phase += hz / kSampleRate;
        const float cycle = static_cast<float>(phase - std::floor(phase));
        float value = 0;
        switch (note.wave) {
            case Wave::Sine:
                value = std::sin(2 * std::numbers::pi_v<float> * cycle);
                break;
            case Wave::Square:
                value = cycle < 0.5f ? 0.6f : -0.6f;
                break;
            case Wave::Triangle:
                value = 4 * std::fabs(cycle - 0.5f) - 1;
                break;
            case Wave::Noise:
                // The state carries over between notes, so the order of add() calls affects the
                // noise.
                noise_ = noise_ * 1664525u + 1013904223u;
                value = static_cast<float>(noise_ >> 8) / 8388608.0f - 1;
                break;
        }
        const float envelope = std::min(1.0f, t / note.attack) * std::exp(-note.decay * t) *
                               std::min(1.0f, (note.length - t) / 0.01f);  // 10 ms release
        mix_[first + i] += value * envelope * note.gain;
    }
}

void Synth::fadeEdges(float seconds) {
    // Capping at half the mix keeps the two fades from overlapping.
    const auto n = std::min(mix_.size() / 2, static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        mix_[i] *= g;
        mix_[mix_.size() - 1 - i] *= g;
    }
}

std::vector<int16_t> Synth::samples() const {
    float peak = 0;
    for (float v : mix_) peak = std::max(peak, std::fabs(v));
    // Quiet mixes keep their level; a peak of 1.8 is scaled by 0.5.
    const float scale = peak > 0.9f ? 0.9f / peak : 1.0f;
    std::vector<int16_t> out(mix_.size());
    std::transform(mix_.begin(), mix_.end(), out.begin(),
                   [&](float v) { return static_cast<int16_t>(std::lround(v * scale * 32767)); });
    return out;
}

}  // namespace soundgen
