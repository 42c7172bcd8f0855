#pragma once
// The pictures of a scene's foreground layer: tufts, leaves, drifts or waves by theme, drawn in
// front of the objects near them so that a find takes looking, never hiding more than the
// fairness rule allows (the checker measures them like any other sprite drawn above).
#include <vector>

#include "engine/core/bitmap.h"
#include "tools/levelgen/background_theme.h"

namespace levelgen {

// A few variants of the theme's foreground piece, each within a box of `box` pixels.
std::vector<engine::Bitmap> paintForegroundPieces(const BackgroundTheme& theme, uint64_t seed,
                                                  int box);

}  // namespace levelgen
