#pragma once
// Colour emoji from a CBDT bitmap font (Noto Color Emoji): FreeType hands out the font's one
// fixed strike (109 px em, 136x128 bitmaps), which we scale to the sprite size we want.
#include <cstdint>
#include <string>

#include "engine/core/bitmap.h"

namespace levelgen {

class EmojiFont {
public:
    // Throws ContentError when the font is missing or has no colour strike.
    explicit EmojiFont(const std::string& path);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    // The emoji fitted into a box of `box` pixels (aspect kept), transparent borders trimmed.
    engine::Bitmap render(uint32_t codepoint, int box) const;

private:
    engine::Bitmap renderStrike(uint32_t codepoint) const;

    std::string path_;
    void* library_ = nullptr;  // FT_Library; kept opaque so callers need no FreeType headers
    void* face_ = nullptr;     // FT_Face
};

}  // namespace levelgen
