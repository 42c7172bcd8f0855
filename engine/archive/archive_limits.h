#pragma once
// Caps that keep a hostile or damaged archive from exhausting memory while it is read.
#include <cstdint>

namespace engine {

struct ArchiveLimits {
    uint64_t maxEntries = 4096;
    uint64_t maxTotalBytes = 256ull << 20;  // uncompressed bytes actually read, whole archive
    uint64_t maxMemberBytes = 64ull << 20;  // declared uncompressed size of one member
    uint64_t maxCompressionRatio = 200;     // uncompressed : compressed
    // RGBA bytes of all pictures once decoded, judged from their PNG headers before decoding:
    // a few hundred bytes of PNG can claim a gigabyte of pixels.
    uint64_t maxDecodedPictureBytes = 512ull << 20;
    // Small members compress far past any ratio harmlessly (a page of spaces), so the ratio is
    // only judged from this declared size up.
    uint64_t ratioCheckFromBytes = 64ull << 10;
};

}  // namespace engine
