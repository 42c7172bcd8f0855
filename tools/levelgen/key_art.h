#pragma once
// The loading screen's and the level transition's backdrop: the middle of level 1's own scene,
// closer than its thumbnail, darkened towards the edges and behind the title and the bar so the
// game's name and the words over it read on any part of the art.
#include "engine/core/bitmap.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

inline constexpr const char* kKeyArtPicture = "hud/key_art.png";
// Half the screen's size each way, stretched over it: a quarter of the pixels keeps the decode
// on the home scene's cold start short, and the softer backdrop sets the title off.
inline constexpr int kKeyArtWidth = 640, kKeyArtHeight = 360;

engine::Bitmap paintKeyArt(const LevelArt& art, const SceneLayout& shown);

}  // namespace levelgen
