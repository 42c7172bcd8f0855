#pragma once
// Packs a level's sprites into one picture so the renderer draws the whole scene from a
// single texture. Shelf packing by height; a transparent gutter keeps filtered edges clean.
#include <string>
#include <vector>

#include "engine/core/bitmap.h"
#include "tools/levelgen/picture_ops.h"

namespace levelgen {

struct Atlas {
    engine::Bitmap picture;
    std::vector<PixelRect> rects;  // one per input sprite, in input order

    // "atlas0.png#x,y,w,h" for sprite i when the picture is stored as `file`.
    std::string spriteName(const std::string& file, size_t i) const;
};

inline constexpr int kMaxAtlasSize = 2048;
inline constexpr int kAtlasGutter = 2;  // pixels between sprites

// Throws ContentError when the sprites do not fit into kMaxAtlasSize squared.
Atlas packAtlas(const std::vector<engine::Bitmap>& sprites);

}  // namespace levelgen
