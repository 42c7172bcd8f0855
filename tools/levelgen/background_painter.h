#pragma once
// Paints a level's illustrated backdrop: sky, sun or moon, clouds, layered hills and the trees,
// bushes, flowers and stones scattered on them, so hidden objects have a busy scene to sit in.
#include <cstdint>

#include "engine/core/bitmap.h"
#include "engine/core/math.h"
#include "tools/levelgen/background_theme.h"

namespace levelgen {

// `celestialCentre`, when given, receives the centre of the sun or moon in picture pixels.
engine::Bitmap paintBackground(const BackgroundTheme& theme, uint64_t seed, int width, int height,
                               engine::Vec2* celestialCentre = nullptr);

}  // namespace levelgen
