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
// The lens (and the hint's glow) under high contrast: the mark below, of the same size.
inline constexpr const char* kLensContrastPicture = "lens_contrast.png";  // 256 x 256

engine::Bitmap paintMagnet();
engine::Bitmap paintLens();
engine::Bitmap paintNeedle();
engine::Bitmap paintLensContrast();

// The high-contrast mark of the lens, the hint and the compass: a thick white ring inside a black
// edge (`radius` is the ring's middle) and, outside it, a band of twelve notches, white inside
// black, whose black ends `band` pixels past the ring's black. White takes the highlight's tint;
// the black edge and the notched outline tell the mark apart from the scene by its shape as well as
// by its colours.
inline constexpr int kContrastNotches = 12;
void paintContrastMark(engine::Bitmap& image, float cx, float cy, float radius, float band);

struct NamedPicture {
    std::string name;
    engine::Bitmap picture;
};
std::vector<NamedPicture> paintBoosterArt();

}  // namespace levelgen
