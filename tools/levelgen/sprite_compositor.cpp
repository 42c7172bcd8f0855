/*
 * Draws posed sprites into a window of the world, either as colour on a bitmap or as coverage in a
 * float mask. Each draw goes through forEachCoveredPixel, which clips the pose's bounds to the
 * window, narrows every row to the columns that can touch the picture, and maps each remaining
 * pixel back into the sprite for a bilinear sample. The visitor passed in decides what happens to
 * the sampled colour and alpha. World y grows upwards and pixel y downwards, so the mappings flip
 * it. A pose only points at its picture, which must outlive it.
 */
#include "tools/levelgen/sprite_compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levelgen {

namespace {

// Maps a world point to sprite pixel coordinates (pixel centres at +0.5).
struct InverseTransform {
    explicit InverseTransform(const SpritePose& p)
        : pose(p),
          cosA(std::cos(-p.rotation * std::numbers::pi_v<float> / 180)),
          sinA(std::sin(-p.rotation * std::numbers::pi_v<float> / 180)) {}

    // Undoes the pose in reverse: position, rotation, scale, then the flip, so mirroring happens
    // in the sprite's own frame. For an unrotated 200 x 100 sprite at scale 1, a point 0.5 units
    // right of and 0.25 above its centre maps to (150, 25).
    engine::Vec2 toPixel(engine::Vec2 world) const {
        const engine::Vec2 d = world - pose.position;
        float lx = (d.x * cosA - d.y * sinA) / pose.scale * kPixelsPerUnit;
        const float ly = (d.x * sinA + d.y * cosA) / pose.scale * kPixelsPerUnit;
        if (pose.flipX) lx = -lx;
        return {lx + static_cast<float>(pose.picture->width) / 2,
                static_cast<float>(pose.picture->height) / 2 - ly};
    }

    // A reference, so the pose must live as long as this object.
    const SpritePose& pose;
    float cosA, sinA;
};

// Bilinear sample with premultiplied colour; returns straight RGBA in 0..1.
std::array<float, 4> sample(const engine::Bitmap& image, engine::Vec2 p) {
    const float fx = p.x - 0.5f, fy = p.y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    std::array<float, 4> sum{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            // Neighbours outside the picture add nothing, so they count as clear and the border
            // fades out instead of ending hard.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const uint8_t* px = image.pixel(x, y);
            const float a = static_cast<float>(px[3]) / 255 * w;
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(px[c]) / 255 * a;
            sum[3] += a;
        }
    // Turns the premultiplied sum back into straight colour; the limit avoids dividing by an alpha
    // of almost nothing.
    if (sum[3] > 1e-6f)
        for (int c = 0; c < 3; ++c) sum[c] /= sum[3];
    return sum;
}

// A sample reads the picture only where its point lies within half a pixel of it; a margin of
// two more pixels keeps the rounding of toPixel() inside the range.
constexpr double kSampleReach = 2.5;

// Narrows [first, last] to the x for which start + slope * (x - origin) lies in [low, high].
void narrowToSpan(double start, double slope, int origin, double low, double high, int& first,
                  int& last) {
    // The coordinate is the same in the whole row, so either all columns stay or none; dividing by
    // the slope is impossible here.
    if (slope == 0) {
        if (start < low || start > high) last = first - 1;
        return;
    }
    double from = origin + (low - start) / slope, to = origin + (high - start) / slope;
    // A falling coordinate meets `high` first, so the ends trade places. With start -10, slope
    // 0.5, origin 100 and the range -2.5 to 52.5, the columns are 115 to 225.
    if (from > to) std::swap(from, to);
    from = std::max(from, static_cast<double>(first));
    to = std::min(to, static_cast<double>(last));
    if (from > to) {
        // last = first - 1 marks an empty range; a second narrowing leaves it empty and the
        // caller's loop does not run.
        last = first - 1;
        return;
    }
    // Rounding outwards keeps columns at the border. It cannot pass the old limits, which are
    // whole numbers.
    first = static_cast<int>(std::floor(from));
    last = static_cast<int>(std::ceil(to));
}

// Narrows the columns [first, last] of row y to those whose sample can read the picture, as
// most of the bounding square around a sprite lies outside it: the pixel coordinates of a row
// are affine in x.
void narrowToPicture(const InverseTransform& inverse, const WorldWindow& window, int y, int& first,
                     int& last) {
    // With one column there is no slope to measure, and `columns` would be zero.
    if (first >= last) return;
    const engine::Vec2 a = inverse.toPixel(window.worldAt(first, y));
    const engine::Vec2 b = inverse.toPixel(window.worldAt(last, y));
    const double columns = last - first;
    const double width = inverse.pose.picture->width, height = inverse.pose.picture->height;
    // The first call may move `first`, but both coordinates were measured from the old one, so
    // that is kept as the origin.
    const int origin = first;
    narrowToSpan(a.x, (b.x - a.x) / columns, origin, -kSampleReach, width + kSampleReach, first,
                 last);
    narrowToSpan(a.y, (b.y - a.y) / columns, origin, -kSampleReach, height + kSampleReach, first,
                 last);
}

// Visits the pixels the pose covers among those `wanted` accepts (asked before the sample).
template <typename Wanted, typename Visit>
void forEachCoveredPixel(const WorldWindow& window, const SpritePose& pose, Wanted wanted,
                         Visit visit) {
    const WorldBox b = pose.bounds();
    // Clipping to the window lets a sprite hang over its edge or lie wholly outside, where the
    // loops stay empty. The added 1 on the far sides makes up for the cast dropping the fraction.
    const int x0 = std::max(0, static_cast<int>((b.minX - window.left) * window.pixelsPerUnit));
    const int x1 = std::min(window.width - 1,
                            static_cast<int>((b.maxX - window.left) * window.pixelsPerUnit) + 1);
    const int y0 = std::max(0, static_cast<int>((window.top - b.maxY) * window.pixelsPerUnit));
    const int y1 = std::min(window.height - 1,
                            static_cast<int>((window.top - b.minY) * window.pixelsPerUnit) + 1);
    const InverseTransform inverse(pose);
    for (int y = y0; y <= y1; ++y) {
        int first = x0, last = x1;
        narrowToPicture(inverse, window, y, first, last);
        for (int x = first; x <= last; ++x) {
            if (!wanted(x, y)) continue;
            const auto rgba = sample(*pose.picture, inverse.toPixel(window.worldAt(x, y)));
            // The visitor gets the colour without the tint, but an alpha that already includes it.
            const float alpha = rgba[3] * pose.tint[3];
            if (alpha > 0) visit(x, y, rgba, alpha);
        }
    }
}

constexpr auto kEveryPixel = [](int, int) { return true; };

// Coverage `mask` gets from a draw of coverage `alpha` over it.
float coveredOver(float mask, float alpha) {
    return mask + alpha * (1 - mask);
}

// Masks are stored row by row and need window.width * window.height entries.
size_t maskIndex(const WorldWindow& window, int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(window.width) + static_cast<size_t>(x);
}

}  // namespace

// Gives the world position of the pixel's centre, hence the half: at 50 pixels per unit, column 0
// lies 0.01 units right of `left`.
engine::Vec2 WorldWindow::worldAt(int x, int y) const {
    return {left + (static_cast<float>(x) + 0.5f) / pixelsPerUnit,
            top - (static_cast<float>(y) + 0.5f) / pixelsPerUnit};
}

// A square around the circle through the picture's corners, so it holds at any rotation. A 300 x
// 400 picture at scale 1 reaches 2.5 units each way.
WorldBox SpritePose::bounds() const {
    const float r =
        std::hypot(static_cast<float>(picture->width), static_cast<float>(picture->height)) /
        (2 * kPixelsPerUnit) * scale;
    return {position.x - r, position.y - r, position.x + r, position.y + r};
}

// at() throws on a sprite index out of range, including a negative one, which the cast makes huge.
// The pose points into art.sprites, so adding sprites while it is in use can leave it dangling.
SpritePose poseOf(const LevelArt& art, const SpriteInstance& s) {
    return {&art.sprites.at(static_cast<size_t>(s.sprite)),
            s.position,
            s.rotation,
            s.scale,
            s.flipX,
            s.tint};
}

SpritePose backgroundPose(const LevelArt& art) {
    return {&art.background, {0, 0}, 0, art.backgroundScale, false, {1, 1, 1, 1}};
}

// Rounds the size up so that the window covers the whole box: 1.23 units at 50 pixels per unit
// take 62 pixels.
WorldWindow windowAround(const WorldBox& box, float pixelsPerUnit) {
    return {box.minX, box.maxY, pixelsPerUnit,
            static_cast<int>(std::ceil((box.maxX - box.minX) * pixelsPerUnit)),
            static_cast<int>(std::ceil((box.maxY - box.minY) * pixelsPerUnit))};
}

// The mix ignores the canvas's own alpha and gives its colour full weight, which is why
// renderPreview lays the backdrop first.
void drawColour(engine::Bitmap& canvas, const WorldWindow& window, const SpritePose& pose) {
    forEachCoveredPixel(
        window, pose, kEveryPixel, [&](int x, int y, const std::array<float, 4>& rgba, float a) {
            uint8_t* px = canvas.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const float src =
                    rgba[static_cast<size_t>(c)] * pose.tint[static_cast<size_t>(c)] * 255;
                px[c] = static_cast<uint8_t>(
                    std::clamp(static_cast<float>(px[c]) * (1 - a) + src * a, 0.0f, 255.0f) + 0.5f);
            }
            px[3] = static_cast<uint8_t>(std::min(
                255.0f, static_cast<float>(px[3]) + a * (255 - static_cast<float>(px[3]))));
        });
}

void drawAlpha(std::vector<float>& mask, const WorldWindow& window, const SpritePose& pose) {
    forEachCoveredPixel(window, pose, kEveryPixel,
                        [&](int x, int y, const std::array<float, 4>&, float a) {
                            float& m = mask[maskIndex(window, x, y)];
                            m = coveredOver(m, a);
                        });
}

// Counts the pixels marked in `counted` that this draw would lift above half coverage, leaving the
// mask unchanged. A mask value of 0.4 under alpha 0.3 becomes 0.58 and counts; under alpha 0.1 it
// becomes 0.46 and does not.
size_t countNewlyCovered(const std::vector<float>& mask, const std::vector<uint8_t>& counted,
                         const WorldWindow& window, const SpritePose& pose) {
    size_t count = 0;
    forEachCoveredPixel(
        window, pose,
        [&](int x, int y) {
            // Pixels already above half are refused here, which spares their sampling and keeps
            // them from counting again.
            const size_t i = maskIndex(window, x, y);
            return counted[i] && mask[i] <= 0.5f;
        },
        [&](int x, int y, const std::array<float, 4>&, float a) {
            count += coveredOver(mask[maskIndex(window, x, y)], a) > 0.5f ? 1 : 0;
        });
    return count;
}

}  // namespace levelgen
