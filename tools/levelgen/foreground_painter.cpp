/*
 * Draws the variants of the foreground piece that the theme selects and returns each one cropped
 * to its painted pixels. A single random generator, seeded from the level's seed, runs through all
 * variants, so each continues the sequence where the last one stopped, and adding or reordering a
 * draw changes every picture after it. The helpers take positions as fractions of the box, with y
 * growing downward, so 0.98 of the box is just above its lower edge.
 */
#include "tools/levelgen/foreground_painter.h"

#include <cmath>

#include "tools/levelgen/canvas_painter.h"
#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/prng.h"

namespace levelgen {

namespace {

constexpr int kVariants = 3;

// Blades fanning up from a common root: grass, reeds.
void blades(CanvasPainter& paint, Prng& rng, const std::vector<Rgb>& colours, float box) {
    const int count = 9 + rng.below(5);
    const float rootY = box * 0.98f;
    for (int i = 0; i < count; ++i) {
        const float rootX = box * rng.uniform(0.3f, 0.7f);
        const float tipX = box * rng.uniform(0.05f, 0.95f);
        const float tipY = box * rng.uniform(0.2f, 0.55f);
        const float half = box * rng.uniform(0.025f, 0.045f);
        // The pick indexes the list directly, so the theme must supply at least one colour.
        const Rgb c =
            scaled(colours[static_cast<size_t>(rng.below(static_cast<int>(colours.size())))],
                   rng.uniform(0.8f, 1.15f));
        paint.fillTriangle(rootX - half, rootY, rootX + half, rootY, tipX, tipY, c);
    }
}

// Overlapping leaves, each an ellipse with a darker rib.
void leaves(CanvasPainter& paint, Prng& rng, const std::vector<Rgb>& colours, float box) {
    for (int i = 0; i < 7; ++i) {
        const float x = box * rng.uniform(0.2f, 0.8f), y = box * rng.uniform(0.55f, 0.85f);
        const float rx = box * rng.uniform(0.1f, 0.16f), ry = rx * 0.55f;
        const Rgb c =
            scaled(colours[static_cast<size_t>(rng.below(static_cast<int>(colours.size())))],
                   rng.uniform(0.85f, 1.15f));
        paint.fillEllipse(x, y, rx, ry, c);
        // The rib is 2 pixels thick at any box size and stops short of the leaf's ends: with rx 10
        // it runs 8 pixels to each side of x.
        paint.fillRect(x - rx * 0.8f, y - 1, x + rx * 0.8f, y + 1, scaled(c, 0.7f));
    }
}

// A rounded heap whose top is lit: snow drifts, sand.
void mound(CanvasPainter& paint, Prng& rng, Rgb colour, float box) {
    for (int i = 0; i < 5; ++i) {
        const float x = box * rng.uniform(0.2f, 0.8f), r = box * rng.uniform(0.16f, 0.26f);
        // The centre lies almost on the lower edge, so only the upper half of the ellipse fits in
        // the picture and reads as a dome.
        paint.fillEllipse(x, box * 0.98f, r * 1.3f, r, scaled(colour, 0.92f));
        // Shifted left and up, the lit part leaves a rim of 0.6 r on the right but only 0.2 r on
        // the left.
        paint.fillEllipse(x - r * 0.2f, box * 0.98f - r * 0.25f, r * 0.9f, r * 0.6f, colour, 0.9f);
    }
}

// A curling wave crest with its foam.
void wave(CanvasPainter& paint, Prng& rng, Rgb water, float box) {
    for (int i = 0; i < 4; ++i) {
        // Centres fall near 0.15, 0.38, 0.61 and 0.84 of the box. The narrowest crest reaches 0.12
        // * 1.4 = 0.168 of the box to each side, more than half the 0.23 spacing, so neighbours
        // merge into one wave.
        const float x = box * (0.15f + 0.23f * static_cast<float>(i)) + rng.uniform(-4, 4);
        const float r = box * rng.uniform(0.12f, 0.17f);
        paint.fillEllipse(x, box * 0.9f, r * 1.4f, r, water);
        paint.fillEllipse(x + r * 0.3f, box * 0.9f - r * 0.7f, r * 0.9f, r * 0.35f, {245, 250, 255},
                          0.9f);
    }
}

}  // namespace

std::vector<engine::Bitmap> paintForegroundPieces(const BackgroundTheme& theme, uint64_t seed,
                                                  int box) {
    Prng rng(seed * 131 + 17);
    std::vector<engine::Bitmap> pieces;
    const float size = static_cast<float>(box);
    for (int v = 0; v < kVariants; ++v) {
        engine::Bitmap piece(box, box);
        CanvasPainter paint(piece);
        // Grass and leaves take their colours from the canopies, drifts from the last layer and
        // waves from the first, so the theme needs a non-empty list for the kind it uses.
        switch (theme.foreground) {
            case ForegroundKind::Grass:
                blades(paint, rng, theme.canopies, size);
                break;
            case ForegroundKind::Leaves:
                leaves(paint, rng, theme.canopies, size);
                break;
            case ForegroundKind::Drift:
                mound(paint, rng, theme.layers.back().colour, size);
                break;
            case ForegroundKind::Wave:
                wave(paint, rng, theme.layers.front().colour, size);
                break;
        }
        // Trimmed to what is painted: the renderer pays for every pixel of a sprite's box.
        pieces.push_back(crop(piece, opaqueBounds(piece, 0)));
    }
    return pieces;
}

}  // namespace levelgen
