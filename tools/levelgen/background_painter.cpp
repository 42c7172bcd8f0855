/*
 * Paints a backdrop from back to front: sky gradient, stars at night, sun or moon, clouds, hill
 * layers with their plants and stones, then a darkening towards the corners. paintBackground
 * creates the bitmap, lets one BackdropPainter draw into it and returns it. The steps share one
 * random stream, so the same theme, seed and size repeat the same picture, while adding, dropping
 * or reordering a draw changes what is painted after it. The noise field is sampled by position
 * and takes nothing from that stream.
 */
#include "tools/levelgen/background_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/levelgen/canvas_painter.h"
#include "tools/levelgen/prng.h"
#include "tools/levelgen/value_noise.h"

namespace levelgen {

namespace {

class BackdropPainter {
public:
    // Holds references to the theme and the bitmap, so both must outlive the painter. The noise
    // gets a seed of its own derived from the same number: 5 becomes 162.
    BackdropPainter(const BackgroundTheme& theme, uint64_t seed, engine::Bitmap& target)
        : theme_(theme),
          rng_(seed),
          noise_(seed * 31 + 7),
          paint_(target),
          w_(static_cast<float>(target.width)),
          h_(static_cast<float>(target.height)) {}

    void run() {
        sky();
        // Stars go in before the moon and the clouds, which then cover the ones behind them.
        if (theme_.night) stars();
        celestial();
        for (int i = 0; i < theme_.clouds; ++i) cloud();
        for (size_t i = 0; i < theme_.layers.size(); ++i) layer(i);
        vignette();
    }

    engine::Vec2 celestialCentre() const { return celestial_; }

private:
    // The list must hold at least one colour, because the drawn index is used without a check.
    Rgb pick(const std::vector<Rgb>& colours) {
        return colours[static_cast<size_t>(rng_.below(static_cast<int>(colours.size())))];
    }

    void sky() {
        for (int y = 0; y < paint_.height(); ++y) {
            // The gradient ends at 55% of the height and the rows below stay at the horizon
            // colour. With a height of 1000, row 275 has t = 0.5, and the power of 0.8 turns that
            // into about 57% horizon colour.
            const float t = std::clamp(static_cast<float>(y) / (h_ * 0.55f), 0.0f, 1.0f);
            const Rgb c = mix(theme_.skyTop, theme_.skyHorizon, std::pow(t, 0.8f));
            for (int x = 0; x < paint_.width(); ++x) paint_.blend(x, y, c, 1);
        }
    }

    void stars() {
        for (int i = 0; i < 420; ++i) {
            // Declarators are evaluated left to right, so x is drawn before y. Two draws inside
            // one call's arguments would have no fixed order, and the picture could differ between
            // compilers.
            const float x = rng_.uniform(0, w_), y = rng_.uniform(0, h_ * 0.5f);
            const float r = rng_.uniform(0.8f, 2.2f);
            paint_.fillEllipse(x, y, r, r, {255, 255, 235}, rng_.uniform(0.4f, 1.0f));
        }
    }

    void celestial() {
        const float x = rng_.uniform(w_ * 0.15f, w_ * 0.85f),
                    y = rng_.uniform(h_ * 0.08f, h_ * 0.2f);
        const float r = h_ * 0.06f;
        celestial_ = {x, y};
        paint_.glow(x, y, r * 4, theme_.sun, theme_.night ? 0.25f : 0.5f);
        paint_.fillEllipse(x, y, r, r, theme_.sun);
        // The crescent is made by painting sky colour over the disc, not by cutting it. With r =
        // 60 the covering disc has radius 51 and sits 27 px right and 12 px up, leaving a lit
        // sliver on the lower left; celestial_ stays the centre of the full disc.
        if (theme_.night)
            paint_.fillEllipse(x + r * 0.45f, y - r * 0.2f, r * 0.85f, r * 0.85f, theme_.skyTop);
    }

    void cloud() {
        const float cx = rng_.uniform(0, w_), cy = rng_.uniform(h_ * 0.05f, h_ * 0.32f);
        const float size = rng_.uniform(h_ * 0.03f, h_ * 0.07f);
        const int puffs = 5 + rng_.below(5);
        for (int i = 0; i < puffs; ++i) {
            const float dx = rng_.uniform(-3.0f, 3.0f) * size,
                        dy = rng_.uniform(-0.6f, 0.4f) * size;
            const float r = size * rng_.uniform(0.8f, 1.6f);
            // The darker copy is painted first and 15% of the radius lower, so it shows as a
            // shaded underside below the bright puff.
            paint_.fillEllipse(cx + dx, cy + dy + r * 0.15f, r, r * 0.8f,
                               scaled(theme_.cloud, 0.88f), 0.8f);
            paint_.fillEllipse(cx + dx, cy + dy, r, r * 0.8f, theme_.cloud, 0.85f);
        }
    }

    // Returns the ridge's y in pixels, so a positive wave lowers the hill: horizon 0.5, amplitude
    // 0.1, wave 0.5 and height 1000 give 550. It draws no random numbers, so the fill and the
    // scattered items get the same ridge for the same x.
    float ridge(const HillLayer& l, float phase1, float phase2, uint64_t salt, float x) const {
        const float f = x / w_;
        const float wave =
            0.5f * std::sin(f * 6.3f * 1.7f + phase1) + 0.3f * std::sin(f * 6.3f * 4.1f + phase2) +
            0.8f * (noise_.fractal(f * 9 + static_cast<float>(salt), 0.5f, 3) - 0.5f);
        return h_ * (l.horizon + l.amplitude * wave);
    }

    void layer(size_t index) {
        const HillLayer& l = theme_.layers[index];
        const float p1 = rng_.uniform(0, 6.3f), p2 = rng_.uniform(0, 6.3f);
        // Moves each layer to its own stretch of noise. The picture's width spans 9 noise units,
        // so the salts 3, 20 and 37 of the first three layers don't overlap.
        const uint64_t salt = index * 17 + 3;
        auto top = [&](float x) { return ridge(l, p1, p2, salt, x); };
        // Nearer layers get a coarser grain: 40, 70, then 100 px per noise unit.
        const float texture = 40.0f + 30.0f * static_cast<float>(index);
        paint_.fillBelow([&](int x) { return top(static_cast<float>(x)); },
                         [&](int x, int y, float depth) {
                             const float n = noise_.fractal(static_cast<float>(x) / texture,
                                                            static_cast<float>(y) / texture, 4);
                             // Darkens with depth by at most 22%, reached at 35% of the picture
                             // height below the ridge; halfway there the factor is 0.89.
                             float shade = 1.0f - 0.22f * std::min(depth / (h_ * 0.35f), 1.0f);
                             shade *= 0.86f + 0.28f * n;
                             if (depth < 3) shade *= 1.12f;  // lit rim along the ridge
                             return scaled(l.colour, shade);
                         });
        // Runs up to 1 for the nearest layer and is never 0: four layers give 0.25, 0.5, 0.75 and
        // 1.
        const float nearness =
            static_cast<float>(index + 1) / static_cast<float>(theme_.layers.size());
        const float perWidth = w_ / 1000.0f;
        // Stones go first and flowers last, so later kinds overlap earlier ones. All are painted
        // before the next layer, whose hill then covers whatever reaches below its ridge.
        scatter(
            l.stones * perWidth, [&](float x, float y) { stone(x, y, nearness); }, top, nearness);
        scatter(
            l.trees * perWidth, [&](float x, float y) { tree(x, y, nearness); }, top, nearness);
        scatter(
            l.bushes * perWidth, [&](float x, float y) { bush(x, y, nearness); }, top, nearness);
        scatter(
            l.flowers * perWidth, [&](float x, float y) { flower(x, y, nearness); }, top, nearness);
    }

    template <typename Draw, typename Top>
    void scatter(float count, Draw draw, Top top, float nearness) {
        // Rounds to the nearest whole item, so a density that works out at 0.4 places none and 2.5
        // places three.
        const int n = static_cast<int>(count + 0.5f);
        for (int i = 0; i < n; ++i) {
            // The 20 px margin on both sides lets items be cut by the picture's border.
            const float x = rng_.uniform(-20, w_ + 20);
            const float y = top(x) + rng_.uniform(0.0f, h_ * 0.04f + h_ * 0.08f * nearness);
            draw(x, y);
        }
    }

    void tree(float x, float base, float nearness) {
        const float size = h_ * rng_.uniform(0.06f, 0.1f) * (0.5f + nearness);
        const Rgb canopy = pick(theme_.canopies);
        paint_.fillEllipse(x, base, size * 0.45f, size * 0.08f, {0, 0, 0}, 0.18f);
        paint_.fillRect(x - size * 0.06f, base - size * 0.9f, x + size * 0.06f, base, theme_.trunk);
        if (theme_.pines) {
            // Tiers go from bottom to top, each narrower and lighter. They start 0.3 of the size
            // apart but are 0.5 tall, so they overlap and hide the trunk between them.
            for (int k = 0; k < 3; ++k) {
                const float y = base - size * (0.35f + 0.3f * static_cast<float>(k));
                const float half = size * (0.45f - 0.1f * static_cast<float>(k));
                const Rgb c = scaled(canopy, 0.85f + 0.1f * static_cast<float>(k));
                paint_.fillTriangle(x - half, y, x + half, y, x, y - size * 0.5f, c);
            }
            return;
        }
        for (int k = 0; k < 5; ++k) {
            const float dx = rng_.uniform(-0.3f, 0.3f) * size,
                        dy = rng_.uniform(-0.25f, 0.2f) * size;
            const float r = size * rng_.uniform(0.25f, 0.38f);
            paint_.fillEllipse(x + dx, base - size + dy, r, r,
                               scaled(canopy, rng_.uniform(0.8f, 1.15f)));
        }
    }

    void bush(float x, float base, float nearness) {
        const float size = h_ * rng_.uniform(0.02f, 0.04f) * (0.5f + nearness);
        const Rgb colour = pick(theme_.canopies);
        for (int k = 0; k < 5; ++k) {
            const float dx = rng_.uniform(-1.2f, 1.2f) * size, r = size * rng_.uniform(0.5f, 0.9f);
            // The centre is 0.6 r above the base and the half-height is 0.85 r, so each blob sinks
            // a little below the ground line.
            paint_.fillEllipse(x + dx, base - r * 0.6f, r, r * 0.85f,
                               scaled(colour, rng_.uniform(0.75f, 1.1f)));
        }
    }

    void flower(float x, float base, float nearness) {
        const float size = h_ * rng_.uniform(0.006f, 0.012f) * (0.6f + nearness);
        const Rgb petal = pick(theme_.petals);
        // The stem takes the first canopy colour directly, so a theme with flowers needs a canopy
        // colour even if it has no trees.
        paint_.fillRect(x - 1, base - size * 2.5f, x + 1, base, scaled(theme_.canopies[0], 0.9f));
        const float cy = base - size * 2.5f;
        for (int k = 0; k < 5; ++k) {
            // 1.2566 radians is a fifth of a turn, which spaces the five petals evenly.
            const float a = static_cast<float>(k) * 1.2566f;
            paint_.fillEllipse(x + std::cos(a) * size, cy + std::sin(a) * size, size * 0.7f,
                               size * 0.7f, petal);
        }
        paint_.fillEllipse(x, cy, size * 0.5f, size * 0.5f, {240, 190, 60});
    }

    void stone(float x, float base, float nearness) {
        const float size = h_ * rng_.uniform(0.008f, 0.02f) * (0.5f + nearness);
        const Rgb c = scaled(theme_.stone, rng_.uniform(0.8f, 1.1f));
        paint_.fillEllipse(x, base, size * 1.5f, size, c);
        paint_.fillEllipse(x - size * 0.4f, base - size * 0.35f, size * 0.6f, size * 0.35f,
                           scaled(c, 1.2f), 0.6f);
    }

    void vignette() {
        for (int y = 0; y < paint_.height(); ++y)
            for (int x = 0; x < paint_.width(); ++x) {
                const float dx = static_cast<float>(x) / w_ - 0.5f,
                            dy = static_cast<float>(y) / h_ - 0.5f;
                // Nothing darkens until the squared distance from the centre passes 0.12. The
                // middle of an edge (0.25) gets about 0.08 black, and a corner (0.5) would get
                // 0.228 but is capped at 0.2.
                const float vignette = std::clamp((dx * dx + dy * dy - 0.12f) * 0.6f, 0.0f, 0.2f);
                paint_.blend(x, y, {0, 0, 0}, vignette);
            }
    }

    const BackgroundTheme& theme_;
    Prng rng_;
    ValueNoise noise_;
    CanvasPainter paint_;
    float w_, h_;
    // Set by celestial(), so it is meaningful only after run().
    engine::Vec2 celestial_;
};

}  // namespace

engine::Bitmap paintBackground(const BackgroundTheme& theme, uint64_t seed, int width, int height,
                               engine::Vec2* celestialCentre) {
    engine::Bitmap picture(width, height);
    BackdropPainter painter(theme, seed, picture);
    painter.run();
    if (celestialCentre) *celestialCentre = painter.celestialCentre();
    return picture;
}

}  // namespace levelgen
