/*
 * Checks the moving decorations of levels at both ends of their making. The shipped scenes, read
 * from the content build's output, must show enough different kinds. Small made-up descriptions go
 * through the parser, the planner and the fairness checker to show that a decoration's path counts
 * against hidden objects and that malformed lines are refused with a telling reason. The made-up
 * levels share one valid twelve-group text, to which each test adds a single decoration line.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/levelgen/levelgen_fixtures.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/decoration_plan.h"
#include "tools/levelgen/fairness_checker.h"

using namespace levelgen;
using nlohmann::json;

namespace {

// Component types of the objects under the scene's "Decorations", without the sprites.
std::set<std::string> decorationKinds(const json& scene) {
    // A set counts kinds, not objects: five fish add one entry.
    std::set<std::string> kinds;
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference.
    std::function<void(const json&)> visit = [&](const json& object) {
        for (const auto& c : object.value("components", json::array()))
            if (c["type"] != "SpriteRenderer") kinds.insert(c["type"].get<std::string>());
        for (const auto& child : object.value("children", json::array())) visit(child);
    };
    // Only a top-level object of this name is searched, but then at any depth below it.
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "Decorations") visit(object);
    return kinds;
}

// Gives a null value if the archive does not open or holds no entry under "scenes/". The caller's
// is_object check then fails with the level's name. With several scenes the last one would be
// returned.
json sceneInArchive(const std::filesystem::path& archive) {
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    if (!zip) return nullptr;
    json scene;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (!name.starts_with("scenes/")) continue;
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        // The entry's size is its uncompressed length, so one read can take the whole text.
        std::string text(st.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        text.resize(static_cast<size_t>(zip_fread(file, text.data(), text.size())));
        zip_fclose(file);
        scene = json::parse(text);
    }
    zip_close(zip);
    return scene;
}

std::string twelveGroups() {
    std::string text = "level 1\nseed 7\ntheme meadow\ndecoys 1F33C\n";
    for (int g = 0; g < 12; ++g) {
        char line[32];
        // The emoji run from 1F400 for G0 to 1F40B for G11, written in hex without a prefix as the
        // description expects.
        std::snprintf(line, sizeof line, "group G%d %X\n", g, 0x1F400 + g);
        text += line;
    }
    return text;
}

}  // namespace

// Level 1 is read as plain JSON and the others from their archives, so the content build must have
// run before this test.
TEST(Decorations, EveryShippedLevelSceneCarriesThreeKindsOrMore) {
    const std::filesystem::path build(HOG_BUILD_DIR);
    std::map<std::string, json> scenes;
    std::ifstream builtin(build / "content/builtin/scenes/level1.json");
    ASSERT_TRUE(builtin);
    scenes["level1"] = json::parse(builtin);
    for (const char* name : {"level2", "level3", "level4", "level5", "level6", "level7", "level8",
                             "level9", "level10", "level1.2", "level2.3"})
        scenes[name] = sceneInArchive(build / "store/Levels/Android" / name);
    for (const auto& [name, scene] : scenes) {
        ASSERT_TRUE(scene.is_object()) << name;
        EXPECT_GE(decorationKinds(scene).size(), 3u) << name;
    }
}

// A fish swims between two markers well clear of an object; its path crosses the object.
TEST(Decorations, APathCrossingAnObjectBetweenItsMarkersIsRefused) {
    const EmojiFont font(levelgen_test::kEmojiFont);
    // The fish moves at speed 1 between (-6, 0) and (6, 0), so it passes x 0.3 on the line y = 0,
    // far from either marker.
    const LevelDescription level =
        parseLevelDescription(twelveGroups() + "decor fish 1F41F 1.5 1 -6 0 6 0\n", "small.txt");
    LevelArt art;
    art.background = engine::Bitmap(400, 400);
    for (auto& p : art.background.rgba) p = 255;  // white, opaque
    art.sprites.push_back(font.render(0x1F511, 128));
    const std::vector<Decoration> decorations = planDecorations(level, art, font);
    ASSERT_EQ(decorations.size(), 1u);
    const auto sweeps = sweepsOf(decorations);

    // At y 0 the object lies on the fish's path and at y 3 clear of it. It is fair in both places
    // without the sweeps, so a refusal can come only from the fish.
    for (const float y : {0.0f, 3.0f}) {
        SpriteInstance object;
        object.sprite = 0;
        object.group = 0;
        object.position = {0.3f, y};
        const SceneLayout layout{object};
        EXPECT_TRUE(FairnessChecker(art, layout).check({"Key"}).fair()) << "alone at y " << y;
        const FairnessReport report = FairnessChecker(art, layout, {}, &sweeps).check({"Key"});
        EXPECT_EQ(report.fair(), y != 0) << "with the fish at y " << y << ": " << report.summary();
    }
}

TEST(Decorations, DescriptionLinesAreChecked) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"decor boat 1F6F6 1 0 0", "unknown decoration kind"},
        {"decor fish 1F41F 1 2 0 0", "takes a speed and 2 or more x y points"},
        {"decor fish 1F41F 1 0 0 0 5 0", "speed is above 0"},
        {"decor sun 2600 9", "not a number within"},
        {"decor sway 1F333 1 0 1e30", "not a number within"},
        {"decor wheel 1F6A1 1 -2 0 0", "radius is above 0"},
        {"decor jelly 1F400 1 0 0", "uses a group's emoji"},
    };
    for (const auto& c : cases) {
        try {
            // The text before the added line is valid, so a refusal is due to that line. The last
            // case repeats 1F400, which group G0 already uses.
            parseLevelDescription(twelveGroups() + c.line + "\n", "bad.txt");
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.line << ": " << e.what();
        }
    }
    // The minus before the code point asks for a mirrored picture and is not part of the number:
    // -1F68C gives 0x1F68C with the flag set.
    const LevelDescription mirrored =
        parseLevelDescription(twelveGroups() + "decor bus -1F68C 1.3 2 5 0 -5 0\n", "ok.txt");
    ASSERT_EQ(mirrored.decorations.size(), 1u);
    EXPECT_TRUE(mirrored.decorations[0].mirrored);
    EXPECT_EQ(mirrored.decorations[0].codepoint, 0x1F68Cu);
}
