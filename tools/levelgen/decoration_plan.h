#pragma once
// The level's decorations as the scene shows them and as the fairness check sees them: each one's
// pictures (emoji from the level's font, or painted shapes) and every pose it can take while it
// moves, sampled densely along its path, so a hidden object is measured against its worst one.
#include <string>
#include <vector>

#include "tools/levelgen/emoji_font.h"
#include "tools/levelgen/level_description.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

// Decorations draw above every decoy and hidden object of the "Default" layer.
inline constexpr int kDecorSortingOrder = 100;
inline constexpr float kSweepStep = 0.05f;  // world units between sampled poses along a path
inline constexpr int kWheelCabins = 8;
inline constexpr float kSwayDistance = 0.15f;  // how far a swaying tree top rises

struct Decoration {
    DecorSpec spec;
    int sprite = -1;        // its emoji, an index into LevelArt::sprites (a wheel's: the cabin)
    int extraSprite = -1;   // a sun's glare or a wheel's rim, painted; -1 when none
    float objectScale = 1;  // what the scene object's scale is while it moves
    engine::Vec2 start;     // where the object starts: a path's first marker, a wheel's hub
    DecorationSweep sweep;
};

// The kinds that follow marker points: a speed, then the points.
bool isPathKind(const std::string& kind);
// Component scale a follower of this kind sets on its object (1 for those that keep their own).
float followerScale(const std::string& kind);

// The layout with every decoration where it starts, drawn above it: what previews show.
SceneLayout withDecorationsAtStart(const SceneLayout& layout,
                                   const std::vector<Decoration>& decorations);

std::vector<DecorationSweep> sweepsOf(const std::vector<Decoration>& decorations);

// Appends the decorations' pictures to art.sprites and returns them with their sweeps.
std::vector<Decoration> planDecorations(const LevelDescription& level, LevelArt& art,
                                        const EmojiFont& font);

// The glare of a sun: white, opaque at its centre, fading to nothing at its rim.
engine::Bitmap paintGlare(int diameter);
// A fair wheel's rim with spokes and hub.
engine::Bitmap paintWheel(int diameter, int spokes);

}  // namespace levelgen
