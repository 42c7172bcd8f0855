/*
 * Loads one bitmap colour font through FreeType and hands out single emoji as cropped pictures.
 * The constructor opens the library, then the face, then selects the first fixed size, on which
 * render depends. renderStrike copies the glyph out of the face's glyph slot, which the next load
 * overwrites, so the returned picture stays valid.
 */
#include "tools/levelgen/emoji_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/picture_ops.h"

namespace levelgen {

namespace {

FT_Library lib(void* p) {
    return static_cast<FT_Library>(p);
}
FT_Face face(void* p) {
    return static_cast<FT_Face>(p);
}

}  // namespace

EmojiFont::EmojiFont(const std::string& path) : path_(path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw ContentError("FreeType does not start");
    library_ = library;
    FT_Face f = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &f) != 0) {
        FT_Done_FreeType(library);
        throw ContentError(path + ": cannot open the emoji font (install fonts-noto-color-emoji)");
    }
    face_ = f;
    if (f->num_fixed_sizes < 1 || FT_Select_Size(f, 0) != 0) {
        // The destructor does not run for a constructor that throws, so the handles are released
        // by hand.
        FT_Done_Face(f);
        FT_Done_FreeType(library);
        throw ContentError(path + ": the font has no bitmap strike");
    }
}

EmojiFont::~EmojiFont() {
    // The face goes first: FT_Done_FreeType also discards the faces still open, which would leave
    // this handle dangling.
    FT_Done_Face(face(face_));
    FT_Done_FreeType(lib(library_));
}

engine::Bitmap EmojiFont::renderStrike(uint32_t codepoint) const {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", codepoint);
    FT_Face f = face(face_);
    const FT_UInt glyph = FT_Get_Char_Index(f, codepoint);
    if (glyph == 0) throw ContentError(path_ + ": no emoji for " + hex);
    if (FT_Load_Glyph(f, glyph, FT_LOAD_COLOR) != 0 ||
        f->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        throw ContentError(path_ + ": no colour bitmap for " + hex);
    const FT_Bitmap& bm = f->glyph->bitmap;
    engine::Bitmap out(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* bgra = row + x * 4;
            uint8_t* px = out.pixel(x, y);
            // The index 2 - c turns B, G, R into R, G, B. An alpha of 128 with a stored red of 64
            // gives 64 * 255 / 128 = 127; zero alpha skips the division.
            const int a = bgra[3];
            // FreeType's BGRA is premultiplied; our pictures are not.
            for (int c = 0; c < 3; ++c)
                px[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, bgra[2 - c] * 255 / a));
            px[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

engine::Bitmap EmojiFont::render(uint32_t codepoint, int box) const {
    // The box limits the whole strike with its borders, so after the crop the emoji can be smaller
    // than box.
    engine::Bitmap scaled = resizeToFit(renderStrike(codepoint), box);
    return crop(scaled, opaqueBounds(scaled, 0));
}

}  // namespace levelgen
