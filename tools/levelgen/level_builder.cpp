/*
 * Runs the whole pipeline for a level: art, decorations, layout, fairness check, scene, then the
 * list of files to ship. The sprite list in the art ties the stages together: groups come first,
 * then decoys, then decorations, and layout, atlas names and outlines all refer to it by index, so
 * its order must not change on the way. planLevel stops before the check and the writing, while
 * buildLevel goes on and throws if the finished layout breaks a rule.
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
#include "tools/levelgen/ground_painter.h"
#include "tools/levelgen/hud_booster_art.h"
#include "tools/levelgen/layout_planner.h"
#include "tools/levelgen/level_scene_writer.h"

namespace levelgen {

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

void refuseUnfair(const LevelDescription& level, const FairnessReport& report) {
    if (report.fair()) return;
    std::string text = level.sceneName() + " is not fair (" + report.summary() + "):";
    for (const auto& v : report.violations) text += "\n  " + v;
    throw ContentError(text);
}

// Entry m names level m + 1's picture; a level without one gets an empty name.
std::vector<std::string> thumbnailNames(const std::vector<LevelThumbnail>& thumbnails) {
    // Grows the list to the highest level number seen, in whatever order they come: levels 3 and 1
    // give three names, the middle one empty. Level numbers must be at least 1, as they are used
    // less one as an index.
    std::vector<std::string> names;
    for (const auto& t : thumbnails) {
        names.resize(std::max(names.size(), static_cast<size_t>(t.levelNumber)));
        names[static_cast<size_t>(t.levelNumber - 1)] = thumbnailPicture(t.levelNumber);
    }
    return names;
}

}  // namespace

std::string BuiltLevel::sceneFile() const {
    return "scenes/level" + std::to_string(level.number) + ".json";
}

LevelArt paintLevelArt(const LevelDescription& level, const EmojiFont& font) {
    LevelArt art;
    for (const auto& g : level.groups) art.sprites.push_back(font.render(g.codepoint, kSpriteBox));
    for (uint32_t cp : level.decoys) art.sprites.push_back(font.render(cp, kSpriteBox));
    engine::Vec2 celestial;
    art.background = paintBackground(findTheme(level.theme), level.seed, kBackgroundWidth,
                                     kBackgroundHeight, &celestial);
    // Stretches 2048 px over 32 world units, which makes each picture pixel 0.015625 units wide.
    art.backgroundScale = kBackgroundWorldWidth * kPixelsPerUnit / kBackgroundWidth;
    const float worldPerPixel = art.backgroundScale / kPixelsPerUnit;
    // From picture pixels, with the origin at top left and y down, to world units centred with y
    // up. A light at pixel (1024, 176) lands at (0, 6.25).
    art.skyLight = {(celestial.x - kBackgroundWidth / 2.0f) * worldPerPixel,
                    (kBackgroundHeight / 2.0f - celestial.y) * worldPerPixel};
    const float groundPixels = kGroundWorldHeight * kPixelsPerUnit / art.backgroundScale;
    // Rounded up, so the strip is not shorter than the world height it has to fill.
    art.ground = paintGround(art.background, level.seed, static_cast<int>(std::ceil(groundPixels)));
    return art;
}

LevelPlan planLevel(const LevelDescription& level, const EmojiFont& font) {
    LevelPlan plan{paintLevelArt(level, font), {}, {}};
    // Must come before the layout: it adds the decorations' pictures to the art, and the planner
    // needs their sweeps to measure each hidden object.
    plan.decorations = planDecorations(level, plan.art, font);
    plan.layout = planLayout(level, plan.art, {}, sweepsOf(plan.decorations));
    return plan;
}

BuiltLevel buildLevel(const LevelDescription& level, const EmojiFont& font, const HudSource& hud,
                      const std::vector<LevelThumbnail>& thumbnails) {
    LevelPlan plan = planLevel(level, font);
    // The plan is moved from here, so everything below reads the art, decorations and layout
    // through built.
    BuiltLevel built{
        level, std::move(plan.art), std::move(plan.decorations), std::move(plan.layout), {}, {},
        {}};
    // Packed once the decoration pictures are in the list, so atlas entry i is sprite i of the
    // art.
    const Atlas atlas = packAtlas(built.art.sprites);

    std::vector<std::string> groupNames;
    for (const auto& g : level.groups) groupNames.push_back(g.name);
    // A named variable because the checker takes its address; a temporary could not be used this
    // way.
    const std::vector<DecorationSweep> sweeps = sweepsOf(built.decorations);
    // Judges the complete layout by the default rules, without the planner's margins. The planner
    // measured each object before later ones were added, so this is the check that sees them all
    // together.
    built.fairness = FairnessChecker(built.art, built.layout, {}, &sweeps).check(groupNames);
    refuseUnfair(level, built.fairness);

    LevelSceneInput input{level, built.art, built.layout, built.decorations,         {},
                          {},    hud.json,  hud.path,     thumbnailNames(thumbnails)};
    for (size_t i = 0; i < built.art.sprites.size(); ++i)
        input.spriteNames.push_back(atlas.spriteName(kAtlasPicture, i));
    // Outlines are made for the group sprites alone, which are the first entries of the list.
    for (size_t g = 0; g < level.groups.size(); ++g)
        input.outlines.push_back(convexOutline(built.art.sprites[g]));
    LevelScene scene = writeLevelScene(input);
    // Moves out the scene but leaves the controllers, which are still read at the end.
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
    for (auto& picture : paintBoosterPictures(font)) built.files.push_back(std::move(picture));
    for (const auto& [file, controller] : scene.controllers)
        built.files.push_back({file, bytesOf(controller.dump(1))});
    return built;
}

HudSource loadHudTemplate(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path + ": cannot read the HUD template");
    // Parsing with exceptions off returns a discarded value on bad input, so the error can name
    // the file.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw ContentError(path + ": not valid JSON");
    return {std::move(json), path};
}

}  // namespace levelgen
