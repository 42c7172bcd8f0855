#pragma once
// A software stand-in for the renderer: draws sprites with position, rotation, scale, flip and
// tint into a window of the world, either as colour (previews, the backdrop behind an object) or
// as an alpha mask (what covers an object).
#include <cstdint>
#include <vector>

#include "engine/core/bitmap.h"
#include "engine/core/math.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

struct WorldWindow {
    float left = 0, top = 0;  // world coordinates of the top-left corner
    float pixelsPerUnit = 72;
    int width = 0, height = 0;

    engine::Vec2 worldAt(int x, int y) const;  // centre of pixel (x, y)
};

struct WorldBox {
    float minX, minY, maxX, maxY;
    bool overlaps(const WorldBox& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

struct SpritePose {
    const engine::Bitmap* picture = nullptr;
    engine::Vec2 position;
    float rotation = 0;
    float scale = 1;
    bool flipX = false;
    std::array<float, 4> tint{1, 1, 1, 1};

    WorldBox bounds() const;
};

SpritePose poseOf(const LevelArt& art, const SpriteInstance& instance);
SpritePose backgroundPose(const LevelArt& art);

// The window around a pose's bounds at the given scale.
WorldWindow windowAround(const WorldBox& box, float pixelsPerUnit);

void drawColour(engine::Bitmap& canvas, const WorldWindow& window, const SpritePose& pose);
// mask[i] = coverage of pixel i, combined as "over": m + a * (1 - m).
void drawAlpha(std::vector<float>& mask, const WorldWindow& window, const SpritePose& pose);
// How many pixels flagged in `counted` a drawAlpha of the pose would take from at most 0.5 of
// coverage to more, without drawing it. A draw only adds coverage, so these are all the counted
// pixels it takes above 0.5; the others are not sampled.
size_t countNewlyCovered(const std::vector<float>& mask, const std::vector<uint8_t>& counted,
                         const WorldWindow& window, const SpritePose& pose);

}  // namespace levelgen
