/*
 * Paints a level's art, plans decorations and layout around it, and gathers the scene and its
 * encoded pictures into one BuiltLevel. planLevel passes the painted art first to the decoration
 * planner and then to the layout planner, so each step measures against what came before.
 * buildLevel stops at checkFairness before anything is packed or encoded, and only then moves the
 * plan's parts into the result. Sprite indices tie the steps together: the layout, the atlas names
 * and the outlines all refer to positions in art.sprites, so its order must not change once
 * planning starts.
 */
#include "tools/levelgen/level_builder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/levelgen/atlas_packer.h"
#include "tools/levelgen/background_painter.h"
#include "tools/levelgen/booster_art.h"
#include "tools/levelgen/collider_outline.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/foreground_painter.h"
#include "tools/levelgen/ground_painter.h"
#include "tools/levelgen/hud_booster_art.h"
#include "tools/levelgen/layout_planner.h"
#include "tools/levelgen/level_scene_writer.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Entry m names level m + 1's picture; a level without one gets an empty name.
std::vector<std::string> thumbnailNames(const std::vector<LevelThumbnail>& thumbnails) {
    // Thumbnails may come in any order and with gaps: levels 3 and 1 give three entries with the
    // middle one empty. Level numbers must start at 1, because the entry index is the number less
    // one.
    std::vector<std::string> names;
    for (const auto& t : thumbnails) {
        names.resize(std::max(names.size(), static_cast<size_t>(t.levelNumber)));
        names[static_cast<size_t>(t.levelNumber - 1)] = thumbnailPicture(t.levelNumber);
    }
    return names;
}

}  // namespace

// The variant is left out, unlike in archiveName, so every variant of level 2 has the path
// scenes/level2.json.
std::string BuiltLevel::sceneFile() const {
    return "scenes/level" + std::to_string(level.number) + ".json";
}

LevelArt paintLevelArt(const LevelDescription& level, const EmojiFont& font) {
    LevelArt art;
    const BackgroundTheme& theme = findTheme(level.theme);
    engine::Vec2 celestial;
    art.background =
        paintBackground(theme, level.seed, kBackgroundWidth, kBackgroundHeight, &celestial);
    // The painter reports the celestial body in background pixels; dividing by the width gives its
    // place across the picture as a fraction.
    art.light = sceneLightOf(theme, celestial.x / static_cast<float>(kBackgroundWidth));
    for (const auto& g : level.groups)
        art.sprites.push_back(litSprite(font.render(g.codepoint, kSpriteBox), art.light));
    for (uint32_t cp : level.decoys)
        art.sprites.push_back(litSprite(font.render(cp, kSpriteBox), art.light));
    // The foreground pieces are recorded as a first index and a count, from which the layout
    // planner draws at random. Sprites appended later stay outside that range.
    art.foregroundFirst = static_cast<int>(art.sprites.size());
    for (auto& piece : paintForegroundPieces(theme, level.seed, kSpriteBox))
        art.sprites.push_back(std::move(piece));
    art.foregroundCount = static_cast<int>(art.sprites.size()) - art.foregroundFirst;
    art.backgroundScale = kBackgroundWorldWidth * kPixelsPerUnit / kBackgroundWidth;
    const float worldPerPixel = art.backgroundScale / kPixelsPerUnit;
    // Picture rows run downwards and world y upwards, hence the swapped subtraction. With 32 units
    // over 2048 pixels, one pixel is 1/64 unit, so a body at pixel (1024, 0) lands at (0, 9), the
    // middle of the top edge.
    art.skyLight = {(celestial.x - kBackgroundWidth / 2.0f) * worldPerPixel,
                    (kBackgroundHeight / 2.0f - celestial.y) * worldPerPixel};
    // Converts the ground's world height to background pixels; rounding up below keeps the strip
    // from falling short of that height.
    const float groundPixels = kGroundWorldHeight * kPixelsPerUnit / art.backgroundScale;
    art.ground = paintGround(art.background, level.seed, static_cast<int>(std::ceil(groundPixels)));
    return art;
}

LevelPlan planLevel(const LevelDescription& level, const EmojiFont& font) {
    LevelPlan plan{paintLevelArt(level, font), {}, {}};
    plan.decorations = planDecorations(level, plan.art, font);
    // The decorations must be planned first, since each hidden object is measured against their
    // sweeps.
    plan.layout = planLayout(level, plan.art, {}, sweepsOf(plan.decorations));
    return plan;
}

FairnessReport checkFairness(const LevelDescription& level, const LevelPlan& plan) {
    std::vector<std::string> groupNames;
    for (const auto& g : level.groups) groupNames.push_back(g.name);
    const std::vector<DecorationSweep> sweeps = sweepsOf(plan.decorations);
    // The planner measured each object when it was placed, before later objects could cover it, so
    // the finished layout is measured again here. This uses the plain rules, without the planner's
    // margins.
    FairnessReport report = FairnessChecker(plan.art, plan.layout, {}, &sweeps).check(groupNames);
    if (report.fair()) return report;
    std::string text = level.sceneName() + " is not fair (" + report.summary() + "):";
    for (const auto& v : report.violations) text += "\n  " + v;
    throw ContentError(text);
}

BuiltLevel buildLevel(const LevelDescription& level, const EmojiFont& font, const HudSource& hud,
                      const std::vector<LevelThumbnail>& thumbnails) {
    LevelPlan plan = planLevel(level, font);
    // Has to run before the plan's members are moved out below.
    FairnessReport fairness = checkFairness(level, plan);
    BuiltLevel built{
        level, std::move(plan.art), std::move(plan.decorations), std::move(plan.layout), {}, {},
        {}};
    built.fairness = std::move(fairness);
    const Atlas atlas = packAtlas(built.art.sprites);

    LevelSceneInput input{level, built.art, built.layout, built.decorations,         {},
                          {},    hud.json,  hud.path,     thumbnailNames(thumbnails)};
    for (size_t i = 0; i < built.art.sprites.size(); ++i)
        input.spriteNames.push_back(atlas.spriteName(kAtlasPicture, i));
    // Only the group sprites get outlines; they come first in art.sprites, so group g's picture is
    // sprite g.
    for (size_t g = 0; g < level.groups.size(); ++g)
        input.outlines.push_back(convexOutline(built.art.sprites[g]));
    LevelScene scene = writeLevelScene(input);
    built.scene = std::move(scene.scene);

    built.files.push_back(
        {std::string("pictures/") + kAtlasPicture, engine::encodePng(atlas.picture)});
    built.files.push_back(
        {std::string("pictures/") + kBackgroundPicture, engine::encodePng(built.art.background)});
    built.files.push_back(
        {std::string("pictures/") + kGroundPicture, engine::encodePng(built.art.ground)});
    for (const auto& t : thumbnails)
        built.files.push_back({"pictures/" + thumbnailPicture(t.levelNumber), t.png});
    for (const auto& [name, picture] : paintBoosterArt())
        built.files.push_back({"pictures/" + name, engine::encodePng(picture)});
    for (const auto& [name, picture] : paintUiKit())
        built.files.push_back({"pictures/" + name, engine::encodePng(picture)});
    for (auto& picture : paintBoosterPictures(font)) built.files.push_back(std::move(picture));
    for (const auto& [file, controller] : scene.controllers)
        built.files.push_back({file, bytesOf(controller.dump(1))});
    return built;
}

HudSource loadHudTemplate(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path + ": cannot read the HUD template");
    // With exceptions turned off, a syntax error yields a discarded value, which lets the error
    // below name the file. The template's shape is not checked here.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw ContentError(path + ": not valid JSON");
    return {std::move(json), path};
}

}  // namespace levelgen
