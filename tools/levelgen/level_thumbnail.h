#pragma once
// Small pictures of whole levels for the completion panel's next-level frame. They are rendered
// from the descriptions in their own build step, so every level can ship all of them without
// building the other levels first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bitmap.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

inline constexpr int kThumbnailWidth = 256;  // px; 144 high for the 16:9 backdrop

struct LevelThumbnail {
    int levelNumber = 0;
    std::vector<uint8_t> png;
};

engine::Bitmap renderThumbnail(const LevelArt& art, const SceneLayout& layout);

// Picture name inside a level's pictures: "thumbs/level<n>.png".
std::string thumbnailPicture(int levelNumber);

// Every "level<n>.png" of `folder`, by level number. Throws ContentError when unreadable.
std::vector<LevelThumbnail> loadThumbnails(const std::string& folder);

}  // namespace levelgen
