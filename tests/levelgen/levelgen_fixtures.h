#pragma once
// What several generator tests build their levels and pictures from.
#include <cstdint>

#include "engine/core/bitmap.h"

namespace levelgen_test {

inline constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// A w x h picture of one opaque colour.
inline engine::Bitmap solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    engine::Bitmap image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return image;
}

}  // namespace levelgen_test
