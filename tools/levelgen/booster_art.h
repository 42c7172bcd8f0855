#pragma once
// The boosters' pictures in every level: the magnet, the magnifier's lens and the needle that
// points at it. Drawn on transparent ground at 100 px per world unit.
#include <string>
#include <vector>

#include "engine/core/bitmap.h"

namespace levelgen {

inline constexpr const char* kMagnetPicture = "magnet.png";  // 192 x 192: 1.92 units
inline constexpr const char* kLensPicture = "lens.png";      // 256 x 256, a ring round an object
inline constexpr const char* kNeedlePicture = "needle.png";  // 96 x 160, pointing down

engine::Bitmap paintMagnet();
engine::Bitmap paintLens();
engine::Bitmap paintNeedle();

struct NamedPicture {
    std::string name;
    engine::Bitmap picture;
};
std::vector<NamedPicture> paintBoosterArt();

}  // namespace levelgen
