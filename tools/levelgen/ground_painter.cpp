/*
 * Builds an opaque strip, as wide as the backdrop, that continues the backdrop downward. The
 * backdrop's last rows are first reduced to one smoothed colour per column; each ground pixel then
 * blends that colour with the exact bottom row near the seam, is darkened by depth and is varied
 * by two seeded noise fields. Both the mottling and the pebbles are held back near the top, so the
 * first rows match the picture above them.
 */
#include "tools/levelgen/ground_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/levelgen/value_noise.h"

namespace levelgen {

namespace {

// Mottling features about this many pixels wide; the strip darkens to this share at its foot.
constexpr float kMottleScale = 48.0f;
constexpr float kDarkestShare = 0.55f;
constexpr float kMottleStrength = 0.18f;
constexpr float kPebbleThreshold = 0.82f;  // fine noise above this is a pebble
constexpr uint64_t kSeedSalt = 0x67726f756e64ULL;
// The backdrop's foot is averaged over this box, so its stems and stones do not run on as
// streaks; the exact bottom row is kept only at the seam, fading out over kSeamShare.
constexpr int kAverageHalfWidth = 48, kAverageRows = 24;
// In a strip 100 rows high the bottom row's weight is 1 at row 0, 0.5 at row 4 and 0 from row 8
// on.
constexpr float kSeamShare = 0.08f;

struct Colour {
    float r = 0, g = 0, b = 0;
};

// Works in two passes: each column's rows are summed once, then every output column averages the
// sums around it. A backdrop lower than kAverageRows uses all the rows it has.
std::vector<Colour> averagedFoot(const engine::Bitmap& background) {
    const int rows = std::min(kAverageRows, background.height);
    std::vector<Colour> columns(static_cast<size_t>(background.width));
    for (int x = 0; x < background.width; ++x)
        for (int y = background.height - rows; y < background.height; ++y) {
            const uint8_t* p = background.pixel(x, y);
            Colour& c = columns[static_cast<size_t>(x)];
            c.r += p[0];
            c.g += p[1];
            c.b += p[2];
        }
    std::vector<Colour> foot(columns.size());
    for (int x = 0; x < background.width; ++x) {
        const int from = std::max(0, x - kAverageHalfWidth);
        const int to = std::min(background.width - 1, x + kAverageHalfWidth);
        Colour sum;
        for (int i = from; i <= to; ++i) {
            sum.r += columns[static_cast<size_t>(i)].r;
            sum.g += columns[static_cast<size_t>(i)].g;
            sum.b += columns[static_cast<size_t>(i)].b;
        }
        // Counts only the columns really summed, so the edges do not darken: column 0 of a wide
        // backdrop averages 49 columns, not 97.
        const float n = static_cast<float>((to - from + 1) * rows);
        foot[static_cast<size_t>(x)] = {sum.r / n, sum.g / n, sum.b / n};
    }
    return foot;
}

// The clamp comes before the cast because a pebble's factor can push a bright channel above 255,
// which a byte cannot hold.
uint8_t shade(float channel, float factor) {
    return static_cast<uint8_t>(std::clamp(channel * factor, 0.0f, 255.0f));
}

}  // namespace

engine::Bitmap paintGround(const engine::Bitmap& background, uint64_t seed, int height) {
    engine::Bitmap ground(background.width, std::max(height, 1));
    // An empty backdrop has no bottom row to read, so the strip is returned unpainted.
    if (background.width <= 0 || background.height <= 0) return ground;
    const ValueNoise mottle(seed ^ kSeedSalt);
    const ValueNoise pebbles(seed ^ (kSeedSalt << 1));
    const int bottom = background.height - 1;
    const std::vector<Colour> foot = averagedFoot(background);
    for (int y = 0; y < ground.height; ++y) {
        const float depth = static_cast<float>(y) / static_cast<float>(ground.height);
        for (int x = 0; x < ground.width; ++x) {
            const uint8_t* above = background.pixel(x, bottom);
            const Colour& base = foot[static_cast<size_t>(x)];
            const float seam = std::max(0.0f, 1 - depth / kSeamShare);
            const float colour[3] = {base.r + (above[0] - base.r) * seam,
                                     base.g + (above[1] - base.g) * seam,
                                     base.b + (above[2] - base.b) * seam};
            const float fx = static_cast<float>(x) / kMottleScale;
            const float fy = static_cast<float>(y) / kMottleScale;
            // Falls linearly from 1 at the seam: half way down it is 1 - 0.45 * 0.5 = 0.775.
            float factor = 1 - (1 - kDarkestShare) * depth;
            // Noise of 0.5 changes nothing. Scaling by depth makes the mottling fade out towards
            // the seam: at half depth, noise of 1 gives a factor of 1.09.
            factor *= 1 + kMottleStrength * (mottle.fractal(fx, fy, 3) - 0.5f) * 2 * depth;
            // Sampled four times as finely as the mottling, so features are about 12 pixels wide.
            if (pebbles.at(fx * 4, fy * 4) > kPebbleThreshold && depth > 0.1f) factor *= 1.25f;
            uint8_t* p = ground.pixel(x, y);
            for (int c = 0; c < 3; ++c) p[c] = shade(colour[c], factor);
            p[3] = 255;
        }
    }
    return ground;
}

}  // namespace levelgen
