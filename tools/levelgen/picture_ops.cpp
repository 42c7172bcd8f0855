/*
 * Scales, measures, cuts and pastes RGBA bitmaps of four bytes per pixel. The functions share no
 * state: blit writes into its target, the others leave their input alone and return a new value.
 * The rectangle from opaqueBounds has the form crop takes, so the two can be chained to trim a
 * picture. Neither crop nor blit clips, so the caller must keep the area inside the bitmaps.
 */
#include "tools/levelgen/picture_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace levelgen {

// The smaller ratio wins, so the longer side becomes `box`; small pictures are enlarged. A 300 x
// 100 source in a box of 64 gives 64 x 21.
engine::Bitmap resizeToFit(const engine::Bitmap& source, int box) {
    const float factor = std::min(static_cast<float>(box) / static_cast<float>(source.width),
                                  static_cast<float>(box) / static_cast<float>(source.height));
    const int w = std::max(1, static_cast<int>(static_cast<float>(source.width) * factor + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(source.height) * factor + 0.5f));
    engine::Bitmap out(w, h);
    const float stepX = static_cast<float>(source.width) / static_cast<float>(w);
    const float stepY = static_cast<float>(source.height) / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        const int y0 = static_cast<int>(static_cast<float>(y) * stepY);
        // When enlarging, the step is below 1 and the span could be empty, so at least one source
        // row is read.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<float>(y + 1) * stepY));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<float>(x) * stepX);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<float>(x + 1) * stepX));
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = y0; sy < std::min(y1, source.height); ++sy)
                for (int sx = x0; sx < std::min(x1, source.width); ++sx, ++count) {
                    const uint8_t* p = source.pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sum[3] += p[3];
                }
            uint8_t* o = out.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                o[c] = sum[3] > 0 ? static_cast<uint8_t>(sum[c] / sum[3] + 0.5) : 0;
            // Clear pixels lower the alpha but not the colour: one opaque red pixel among three
            // clear ones gives full red at alpha 64.
            o[3] = static_cast<uint8_t>(sum[3] / std::max(count, 1) + 0.5);
        }
    }
    return out;
}

PixelRect opaqueBounds(const engine::Bitmap& image, uint8_t threshold) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // maxX still holds its start value, so no pixel passed the threshold and the result has zero
    // size.
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

engine::Bitmap crop(const engine::Bitmap& image, PixelRect rect) {
    engine::Bitmap out(rect.w, rect.h);
    for (int y = 0; y < rect.h; ++y)
        std::memcpy(out.pixel(0, y), image.pixel(rect.x, rect.y + y),
                    static_cast<size_t>(rect.w) * 4);
    return out;
}

// Replaces the alpha along with the colour, so clear source pixels erase what was there.
void blit(engine::Bitmap& target, const engine::Bitmap& source, int x, int y) {
    for (int row = 0; row < source.height; ++row)
        std::memcpy(target.pixel(x, y + row), source.pixel(0, row),
                    static_cast<size_t>(source.width) * 4);
}

}  // namespace levelgen
