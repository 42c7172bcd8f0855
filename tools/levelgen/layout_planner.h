#pragma once
// Places a level's decoys and hidden objects. Decoys are scattered first; each hidden object then
// tries several random poses and keeps a fair one that is well tucked in (partly covered),
// so the level is hard to search yet passes the fairness rules with a margin. No hidden object
// reaches under the HUD at the starting view.
#include "tools/levelgen/fairness_checker.h"
#include "tools/levelgen/level_description.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

// World rectangle of the 32x18-unit background, centred on the origin.
inline constexpr float kWorldHalfWidth = 16.0f;
inline constexpr float kWorldHalfHeight = 9.0f;

// Sprites of `art`: one per group (in group order), then one per decoy emoji.
// Throws ContentError when some object finds no fair place.
// Each object is measured against the decorations at their worst poses.
SceneLayout planLayout(const LevelDescription& level, const LevelArt& art,
                       const FairnessRules& rules = {},
                       const std::vector<DecorationSweep>& decorations = {});

}  // namespace levelgen
