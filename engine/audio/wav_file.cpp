/*
 * Reads the header facts of a WAV file held in a string, and builds such a file from 16-bit
 * samples. readWavFormat() walks the chunks, takes the format from fmt and stops at the first data
 * chunk, so whatever follows is not looked at. Numbers are little-endian and are put together byte
 * by byte, which works the same whatever the host's byte order. seconds() derives the play time
 * from the facts read.
 */
#include "engine/audio/wav_file.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;
constexpr uint16_t kExtensible = 0xfffe;

// The uint8_t casts keep bytes above 0x7f from being sign-extended. The bytes 44 AC 00 00 give
// 0xAC44, which is 44100. The caller must make sure that at + 3 lies inside the string.
uint32_t read32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t read16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}

std::optional<WavFormat> fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

float WavFormat::seconds() const {
    // 16-bit stereo has frames of 4 bytes, so 176400 data bytes at 44100 Hz are 44100 frames, or
    // one second. The integer division below drops a partial last frame, and a default-made format
    // gives 0.
    const int frameBytes = channels * bitsPerSample / 8;
    if (frameBytes <= 0 || sampleRate <= 0) return 0;
    return static_cast<float>(dataBytes / static_cast<uint32_t>(frameBytes)) /
           static_cast<float>(sampleRate);
}

std::optional<WavFormat> readWavFormat(const std::string& bytes, std::string* why) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return fail(why, "not a RIFF WAVE file");
    WavFormat format;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = read32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, as body
        // + size could with a 32-bit size_t.
        if (size > bytes.size() - body) return fail(why, "a chunk runs past the end of the file");
        if (bytes.compare(at, 4, "fmt ") == 0) {
            // The fields read below end at byte 16 of the body, so this check covers all of them.
            if (size < 16) return fail(why, "the fmt chunk is too short");
            const uint16_t tag = read16(bytes, body);
            if (tag != kPcm && tag != kIeeeFloat && tag != kExtensible)
                return fail(why, "compressed sample formats are not supported");
            format.channels = read16(bytes, body + 2);
            // A rate too large for int turns negative here and is refused by the lower bound
            // below.
            format.sampleRate = static_cast<int>(read32(bytes, body + 4));
            format.bitsPerSample = read16(bytes, body + 14);
            if (format.channels < 1 || format.channels > 8 || format.sampleRate < 1000 ||
                format.sampleRate > 384000 || format.bitsPerSample % 8 != 0 ||
                format.bitsPerSample < 8 || format.bitsPerSample > 32)
                return fail(why, "the fmt chunk holds impossible values");
            haveFormat = true;
        } else if (bytes.compare(at, 4, "data") == 0) {
            if (!haveFormat) return fail(why, "the data chunk comes before the fmt chunk");
            format.dataBytes = size;
            return format;
        }
        // A chunk at 12 with 5 bytes has its body at 20, so the next header is at 20 + 5 + 1 = 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(why, haveFormat ? "no data chunk" : "no fmt chunk");
}

std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    const auto rate = static_cast<uint32_t>(sampleRate);
    const auto blockAlign = static_cast<uint16_t>(channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the 44-byte header. One second of mono at
    // 44100 Hz has 88200 data bytes, which gives 88236 here.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kPcm);
    put16(out, static_cast<uint16_t>(channels));
    put32(out, rate);
    put32(out, rate * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace engine
