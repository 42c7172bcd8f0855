#pragma once
// Turns one level description into its scene, pictures and animation controllers: renders the
// sprites, packs the atlas, paints the background, plans the layout, refuses an unfair level
// and writes the scene.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/levelgen/decoration_plan.h"
#include "tools/levelgen/emoji_font.h"
#include "tools/levelgen/fairness_checker.h"
#include "tools/levelgen/level_description.h"
#include "tools/levelgen/level_thumbnail.h"
#include "tools/levelgen/scene_layout.h"
#include "tools/levelgen/zip_writer.h"

namespace levelgen {

inline constexpr int kSpriteBox = 128;  // pixels; 1.28 world units at scale 1
inline constexpr int kBackgroundWidth = 2048, kBackgroundHeight = 1152;
inline constexpr float kBackgroundWorldWidth = 32.0f;  // units; the view at zoomOutMax is 25.6
inline constexpr const char* kAtlasPicture = "atlas0.png";

struct BuiltLevel {
    LevelDescription level;
    LevelArt art;
    std::vector<Decoration> decorations;
    SceneLayout layout;
    FairnessReport fairness;
    nlohmann::json scene;
    std::vector<ArchiveMember> files;  // pictures/..., anims/...: everything but the scene

    std::string sceneFile() const;  // "scenes/level2.json"
};

struct HudSource {
    nlohmann::json json;
    std::string path;
};

// The backdrop and the sprites (groups first, then decoys), before any layout.
LevelArt paintLevelArt(const LevelDescription& level, const EmojiFont& font);

struct LevelPlan {
    LevelArt art;  // the decorations' pictures follow the decoys'
    std::vector<Decoration> decorations;
    SceneLayout layout;
};

// The art, the decorations and the layout planned around them: what the build writes and the
// thumbnail shows.
LevelPlan planLevel(const LevelDescription& level, const EmojiFont& font);

// The fairness figures of every hidden object of the plan, decorations at their worst poses.
// Throws ContentError naming the level, the figures and each object with its broken rules when
// one is unfair.
FairnessReport checkFairness(const LevelDescription& level, const LevelPlan& plan);

// Throws ContentError with every broken rule and the figures when the layout is not fair.
// The thumbnails ship in the level's pictures and fill its "${levelThumbnails}".
BuiltLevel buildLevel(const LevelDescription& level, const EmojiFont& font, const HudSource& hud,
                      const std::vector<LevelThumbnail>& thumbnails = {});

HudSource loadHudTemplate(const std::string& path);

}  // namespace levelgen
