#pragma once
// Writes a level's scene file from its plan: the camera with ZoomAndPan, the background, the
// decoys, the hidden objects (layer 8, with collider and HiddenObjects; some inside animated
// holders), the decorations with their markers and the HUD merged from its template.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "tools/levelgen/decoration_plan.h"
#include "tools/levelgen/level_description.h"
#include "tools/levelgen/scene_layout.h"

namespace levelgen {

inline constexpr int kHiddenObjectLayer = 8;
inline constexpr const char* kBackgroundPicture = "bg.png";
inline constexpr const char* kGroundPicture = "ground.png";

struct LevelSceneInput {
    const LevelDescription& level;
    const LevelArt& art;
    const SceneLayout& layout;
    const std::vector<Decoration>& decorations;
    std::vector<std::string> spriteNames;             // per sprite of `art`
    std::vector<std::vector<engine::Vec2>> outlines;  // collider outline per group sprite
    const nlohmann::json& hudTemplate;
    std::string hudSource;                     // file name for error messages
    std::vector<std::string> levelThumbnails;  // picture names; entry m shows level m + 1
};

struct LevelScene {
    nlohmann::json scene;
    // "anims/card.json", "anims/holder0.json", ...
    std::vector<std::pair<std::string, nlohmann::json>> controllers;
};

LevelScene writeLevelScene(const LevelSceneInput& input);

}  // namespace levelgen
