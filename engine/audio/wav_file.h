#pragma once
// RIFF WAVE files of PCM samples: the header facts the mixer and the silent device need, and
// an encoder for the sound generator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;
    float seconds() const;
};

// The format of a whole WAV file in memory, or nothing with *why set (not RIFF/WAVE, no fmt or
// data chunk, a compressed format, a chunk that runs past the end).
std::optional<WavFormat> readWavFormat(const std::string& bytes, std::string* why);

// 16-bit PCM; samples interleaved by channel.
std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);

}  // namespace engine
