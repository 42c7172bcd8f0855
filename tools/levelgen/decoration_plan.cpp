/*
 * Turns a level's decoration specs into sprites and sampled poses. planDecorations renders each
 * one's picture into art.sprites, adds a painted glare or wheel where the kind needs one, and lets
 * sweepOf fill the sweep through SweepBuilder. What spec.numbers means depends on the kind: a path
 * kind and a wheel have one number before their first point, while the other kinds apart from the
 * sun begin with the point itself. withDecorationsAtStart relies on the order in which sweepOf
 * adds poses: a wheel's rim first, a sun's glare second.
 */
#include "tools/levelgen/decoration_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/levelgen/level_builder.h"

namespace levelgen {

namespace {

constexpr float kJellyAmplitude = 0.1f, kJellyRange = 0.1f;
constexpr float kSwingAngle = 30;       // degrees
constexpr float kAngleStep = 2;         // degrees between sampled turns
constexpr float kGlareSpan = 2.2f;      // the glare's diameter over the sun's size
constexpr float kMaxGlareAlpha = 0.8f;  // SunGlareAnimation's maxOpacity
constexpr int kMaxPictureBox = 512;

engine::Vec2 point(const DecorSpec& spec, size_t first) {
    return {spec.numbers[first], spec.numbers[first + 1]};
}

// The marker points of a path kind: the x y pairs after its speed.
std::vector<engine::Vec2> pathPoints(const DecorSpec& spec) {
    std::vector<engine::Vec2> points;
    // A last x without its y is dropped. With numbers {2, 0, 0, 3, 4}, i = 1 gives (0, 0), i = 3
    // gives (3, 4) and i = 5 ends the loop.
    for (size_t i = 1; i + 1 < spec.numbers.size(); i += 2) points.push_back(point(spec, i));
    return points;
}

class SweepBuilder {
public:
    SweepBuilder(Decoration& d) : d_(d) {}

    // One pose; a follower that turns round shows both facings.
    void pose(int sprite, engine::Vec2 at, float rotation, float scale, bool bothFacings,
              int orderOffset = 0) {
        SpriteInstance s;
        s.sprite = sprite;
        s.position = at;
        s.rotation = rotation;
        s.scale = scale;
        s.flipX = d_.spec.mirrored;
        s.tint = {1, 1, 1, 1};
        s.sortingOrder = kDecorSortingOrder + orderOffset;
        d_.sweep.push_back(s);
        if (bothFacings) {
            s.flipX = !s.flipX;
            d_.sweep.push_back(s);
        }
    }

    void segment(engine::Vec2 a, engine::Vec2 b, float scale) {
        const float length = engine::Vec2::distance(a, b);
        // At least one step, so two equal markers do not divide by zero below. A length of 0.12
        // gives ceil(2.4) = 3 steps, hence 4 points 0.04 apart and, with both facings, 8 poses.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kSweepStep)));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            pose(d_.sprite, a + (b - a) * t, 0, scale, true);
        }
    }

    void turns(int sprite, engine::Vec2 at, float from, float to) {
        for (float angle = from; angle <= to + 1e-3f; angle += kAngleStep)
            pose(sprite, at, angle, 1, false);
    }

private:
    Decoration& d_;
};

// Needs spec, start, objectScale and the sprite indices set beforehand, because the poses copy
// them. Every sweep must end up with at least one pose, as withDecorationsAtStart reads the front
// one; a path therefore needs two marker points.
void sweepOf(Decoration& d) {
    const DecorSpec& spec = d.spec;
    SweepBuilder sweep(d);
    const std::string& kind = spec.kind;
    if (isPathKind(kind)) {
        const auto points = pathPoints(spec);
        for (size_t i = 0; i + 1 < points.size(); ++i)
            sweep.segment(points[i], points[i + 1], d.objectScale);
        return;
    }
    const engine::Vec2 at = d.start;
    if (kind == "sway") {
        sweep.segment(at, at + engine::Vec2{0, kSwayDistance}, 1);
    } else if (kind == "jelly") {
        // Its y scale swells by the amplitude; the uniform scale covers that and more.
        const float swollen = 1 + kJellyAmplitude;
        for (float dx = -kJellyRange; dx <= kJellyRange + 1e-4f; dx += kSweepStep)
            sweep.pose(d.sprite, at + engine::Vec2{dx, 0}, 0, swollen, false);
    } else if (kind == "neon") {
        sweep.pose(d.sprite, at, 0, 1, false);
    } else if (kind == "sun") {
        sweep.pose(d.sprite, at, 0, 1, false);
        sweep.pose(d.extraSprite, at, 0, 1, false, 1);
        d.sweep.back().tint[3] = kMaxGlareAlpha;
    } else if (kind == "swing") {
        sweep.turns(d.sprite, at, -kSwingAngle, kSwingAngle);
    } else if (kind == "wheel") {
        const float radius = spec.numbers[0];
        // Eight equal spokes look the same again after 360 / 8 = 45 degrees, so these turns stand
        // for the whole rotation. The rim goes in before the cabins because withDecorationsAtStart
        // takes the front pose as the wheel.
        sweep.turns(d.extraSprite, at, 0, 360.0f / kWheelCabins);
        const int steps =
            static_cast<int>(std::ceil(2 * std::numbers::pi_v<float> * radius / kSweepStep));
        for (int i = 0; i < steps; ++i) {
            const float a =
                2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(steps);
            sweep.pose(d.sprite, at + engine::Vec2{std::cos(a), std::sin(a)} * radius, 0, 1, false,
                       1);
        }
    } else if (kind == "wander") {
        // numbers[0] and numbers[1] are the centre of the area, already in at. The grid is twice
        // as coarse as a path's steps: a width of 0.4 gives dx from -0.2 to 0.2 in steps of 0.1,
        // five columns.
        const float w = spec.numbers[2], h = spec.numbers[3];
        for (float dy = -h / 2; dy <= h / 2 + 1e-4f; dy += 2 * kSweepStep)
            for (float dx = -w / 2; dx <= w / 2 + 1e-4f; dx += 2 * kSweepStep)
                sweep.pose(d.sprite, at + engine::Vec2{dx, dy}, 0, 1, false);
    }
}

// Paths start on their first marker, a wheel on its hub, a sun on the backdrop's own.
engine::Vec2 startOf(const DecorSpec& spec, const LevelArt& art) {
    if (spec.kind == "sun") return art.skyLight;
    if (isPathKind(spec.kind) || spec.kind == "wheel") return point(spec, 1);
    return point(spec, 0);
}

int addSprite(LevelArt& art, engine::Bitmap picture) {
    art.sprites.push_back(std::move(picture));
    return static_cast<int>(art.sprites.size()) - 1;
}

int pictureBox(float worldSize) {
    return std::clamp(static_cast<int>(std::lround(worldSize * static_cast<float>(kSpriteBox))), 8,
                      kMaxPictureBox);
}

}  // namespace

// Decides how numbers is read in startOf and sweepOf. A new follower kind missing here would have
// its speed taken as an x coordinate.
bool isPathKind(const std::string& kind) {
    return kind == "bus" || kind == "fish" || kind == "koi" || kind == "rickshaw" || kind == "swim";
}

float followerScale(const std::string& kind) {
    if (kind == "bus") return 1.5f;
    if (kind == "fish") return 0.7f;
    if (kind == "rickshaw") return 0.92f;
    return 1;  // koi, and every kind that keeps its own scale
}

std::vector<Decoration> planDecorations(const LevelDescription& level, LevelArt& art,
                                        const EmojiFont& font) {
    std::vector<Decoration> decorations;
    decorations.reserve(level.decorations.size());
    for (const DecorSpec& spec : level.decorations) {
        Decoration d;
        d.spec = spec;
        // The scale divides the picture size below: a bus of size 3 is drawn for 3 / 1.5 = 2 units
        // and shows at 3 again once scaled.
        d.objectScale = followerScale(spec.kind);
        d.start = startOf(spec, art);
        // The picture is drawn at the size the object shows once its follower sets its scale.
        d.sprite =
            addSprite(art, font.render(spec.codepoint, pictureBox(spec.size / d.objectScale)));
        if (spec.kind == "sun")
            d.extraSprite = addSprite(art, paintGlare(pictureBox(spec.size * kGlareSpan)));
        if (spec.kind == "wheel")
            d.extraSprite =
                addSprite(art, paintWheel(pictureBox(2 * spec.numbers[0]), kWheelCabins));
        sweepOf(d);
        decorations.push_back(std::move(d));
    }
    return decorations;
}

SceneLayout withDecorationsAtStart(const SceneLayout& layout,
                                   const std::vector<Decoration>& decorations) {
    SceneLayout shown = layout;
    for (const Decoration& d : decorations) {
        SpriteInstance start = d.sweep.front();  // the first marker, the centre, or no turn
        // The front pose may be an extreme of the movement, such as a swing at -30 degrees or a
        // jelly swollen to 1.1, so rotation, facing, scale and position are set back to the
        // resting state.
        start.rotation = 0;
        start.flipX = d.spec.mirrored;
        start.scale = d.objectScale;
        start.position = d.start;
        shown.push_back(start);
        if (d.spec.kind == "sun") shown.push_back(d.sweep[1]);
        if (d.spec.kind != "wheel") continue;
        // The cabins as the scene places them, evenly round the rim.
        for (int c = 0; c < kWheelCabins; ++c) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(c) / kWheelCabins;
            // start shows the rim here, because a wheel's front pose uses extraSprite; each cabin
            // swaps in the emoji. c = 2 gives a quarter turn, the cabin straight above the hub.
            SpriteInstance cabin = start;
            cabin.sprite = d.sprite;
            cabin.sortingOrder = kDecorSortingOrder + 1;
            cabin.position = d.start + engine::Vec2{std::cos(a), std::sin(a)} * d.spec.numbers[0];
            shown.push_back(cabin);
        }
    }
    return shown;
}

std::vector<DecorationSweep> sweepsOf(const std::vector<Decoration>& decorations) {
    std::vector<DecorationSweep> sweeps;
    for (const auto& d : decorations) sweeps.push_back(d.sweep);
    return sweeps;
}

engine::Bitmap paintGlare(int diameter) {
    engine::Bitmap picture(diameter, diameter);
    const float r = static_cast<float>(diameter) / 2;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            uint8_t* px = picture.pixel(x, y);
            px[0] = 255;
            px[1] = 250;
            px[2] = 220;
            // Alpha falls in a straight line from the centre to the edge, and the clamp empties
            // the corners, where d exceeds 1. At half the radius it is lround(127.5) = 128.
            const float fade = std::clamp(1 - d, 0.0f, 1.0f);
            px[3] = static_cast<uint8_t>(std::lround(255 * fade));
        }
    return picture;
}

engine::Bitmap paintWheel(int diameter, int spokes) {
    engine::Bitmap picture(diameter, diameter);
    const float r = static_cast<float>(diameter) / 2, rim = r * 0.93f;
    const float width = std::max(2.0f, r * 0.05f);
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            const float px = static_cast<float>(x) + 0.5f - r,
                        py = static_cast<float>(y) + 0.5f - r;
            const float d = std::hypot(px, py);
            // distance is in pixels and negative inside a shape, so taking the minimum joins rim,
            // hub and spokes into one.
            float distance = std::abs(d - rim) - width;       // the rim
            distance = std::min(distance, d - width * 2.5f);  // the hub
            const float a = std::atan2(py, px);
            const float sector = 2 * std::numbers::pi_v<float> / static_cast<float>(spokes);
            // remainder gives the signed angle to the nearest multiple of sector. With 8 spokes,
            // 50 degrees is 5 degrees past the spoke at 45, which 50 px from the centre is about
            // 4.4 px.
            const float off = std::remainder(a, sector) * d;  // arc to the nearest spoke
            if (d < rim) distance = std::min(distance, std::abs(off) - width * 0.5f);
            // Fades over one pixel across the edge: full at -0.5, half at 0, none from 0.5.
            const float alpha = std::clamp(0.5f - distance, 0.0f, 1.0f);
            uint8_t* out = picture.pixel(x, y);
            out[0] = 225;
            out[1] = 60;
            out[2] = 70;
            out[3] = static_cast<uint8_t>(std::lround(255 * alpha));
        }
    return picture;
}

}  // namespace levelgen
