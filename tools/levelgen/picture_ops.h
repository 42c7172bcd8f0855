#pragma once
// Small operations on RGBA pictures used while making sprites and atlases.
#include "engine/core/bitmap.h"

namespace levelgen {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Area-averaged resize with premultiplied colour, so transparent edges stay clean.
engine::Bitmap resizeToFit(const engine::Bitmap& source, int box);
// The smallest rectangle holding every pixel whose alpha exceeds `threshold`.
PixelRect opaqueBounds(const engine::Bitmap& image, uint8_t threshold);
engine::Bitmap crop(const engine::Bitmap& image, PixelRect rect);
// Copies `source` into `target` with its top-left at (x, y); no blending.
void blit(engine::Bitmap& target, const engine::Bitmap& source, int x, int y);

}  // namespace levelgen
