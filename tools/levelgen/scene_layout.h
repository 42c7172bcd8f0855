#pragma once
// Where a level's sprites sit: the plan that the scene file, the fairness check and the preview
// all read, so what is checked is exactly what is emitted.
#include <array>
#include <vector>

#include "engine/core/bitmap.h"
#include "engine/core/math.h"
#include "tools/levelgen/scene_light.h"

namespace levelgen {

inline constexpr float kPixelsPerUnit = 100.0f;  // picture pixels per world unit

struct SpriteInstance {
    int sprite = 0;  // index into LevelArt::sprites
    engine::Vec2 position;
    float rotation = 0;  // degrees, counter-clockwise
    float scale = 1;
    bool flipX = false;
    std::array<float, 4> tint{1, 1, 1, 1};
    int sortingOrder = 0;   // within the "Default" sorting layer
    int group = -1;         // index of the hidden object's group; -1 for a decoy
    bool animated = false;  // sits in an animated holder

    bool hidden() const { return group >= 0; }
};

struct LevelArt {
    engine::Bitmap background;
    float backgroundScale = 1;  // world units = pixels / kPixelsPerUnit * backgroundScale
    engine::Bitmap ground;      // under the backdrop, at the backdrop's scale
    engine::Vec2 skyLight;      // world position of the backdrop's sun or moon
    SceneLight light;           // how every sprite is graded and shaded
    // Groups' sprites first, then the decoys', then `foregroundCount` foreground pieces (and
    // whatever the decorations add after them).
    std::vector<engine::Bitmap> sprites;
    int foregroundFirst = 0, foregroundCount = 0;
};

// Instances in emission order; on equal sortingOrder a later one draws above an earlier one.
using SceneLayout = std::vector<SpriteInstance>;

// Every pose one moving decoration can take, sampled along its path; each pose's sortingOrder
// places it among the layout. The fairness check measures objects against the worst one.
using DecorationSweep = std::vector<SpriteInstance>;

// True when `upper` draws above `lower` (both indices into the layout).
inline bool drawsAbove(const SceneLayout& layout, size_t upper, size_t lower) {
    const int a = layout[upper].sortingOrder, b = layout[lower].sortingOrder;
    return a > b || (a == b && upper > lower);
}

}  // namespace levelgen
