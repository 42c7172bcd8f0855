// tap-object through the hog binary: every object of level 1 in the saved order with the banner
// shown, at the default view and at a wide, short one; an object that only a closer zoom brings
// out from under the HUD; an object no zoom brings into view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/desktop_device.h"
#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr float kWidestZoom = 7.2f;  // level 1's camera, orthographic size

// No rating prompt, tutorial or interstitial over the level: only the HUD and the banner.
constexpr const char* kQuietLevel =
    "set-pref RatingGiven int 1\nset-pref StandardModeOnBoarding int 1\n"
    "set-pref ObjectsForInterstitial int 1000\nwait 12\n";
constexpr const char* kOpenLevelOne = "press-button Level1/PlayButton\nwait 10\n";

std::string tapObject(const json& object) {
    return "tap-object " + object["group"].get<std::string>() + " " +
           std::to_string(object["index"].get<int>()) + "\n";
}

class TapObjectRunTest : public HogProcessTest {
protected:
    void SetUp() override {
        HogProcessTest::SetUp();
        // The ad controller, and with it the banner, starts only on a reachable network.
        if (!engine::DesktopDevice(dir() / "device-id", 1, nullptr).networkReachable())
            GTEST_SKIP() << "no network interface is up: the ad controller does not start";
    }
    json state(const std::string& file) const { return json::parse(read(file)); }

    // Level 1's scene with some objects moved, written next to links to the built-in pictures,
    // sounds and animations it draws on; `moves` maps object ids to world positions.
    std::string movedLevelOne(const json& moves) const {
        const std::filesystem::path builtin =
            std::filesystem::path(HOG_BINARY).parent_path() / "content" / "builtin";
        json scene = json::parse(slurpFile(builtin / "scenes" / "level1.json"));
        moveObjects(scene, moves);
        const std::filesystem::path folder = dir() / "moved";
        std::filesystem::create_directories(folder);
        for (const char* part : {"pictures", "sounds", "anims", "templates"})
            if (std::filesystem::exists(builtin / part))
                std::filesystem::create_directory_symlink(builtin / part, folder / part);
        write("moved/level1.json", scene.dump());
        return "moved/level1.json";
    }

private:
    static std::string slurpFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void moveObjects(json& node, const json& moves) {
        if (node.is_object()) {
            if (node.contains("id") && node["id"].is_string() && moves.contains(node["id"])) {
                node["position"] = moves[node["id"].get<std::string>()];
                node["rotation"] = 0;
            }
            for (auto& [key, value] : node.items()) moveObjects(value, moves);
        } else if (node.is_array()) {
            for (auto& value : node) moveObjects(value, moves);
        }
    }
};

// In the saved order the camera goes back and forth across the picture, and the banner raises
// the tray: each tap still finds its own object, and every object is found.
TEST_F(TapObjectRunTest, EveryLevelOneObjectInTheSavedOrderWithTheBannerShown) {
    for (const std::string size : {"1280x720", "1600x360"}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all(dataDir());
        const std::vector<std::string> args{"--scene", "0", "--size", size};
        const HogRun listed = runScript(
            std::string(kQuietLevel) + kOpenLevelOne + "list-objects objects.json\nquit\n", args);
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        const json objects = state("objects.json");
        ASSERT_EQ(objects.size(), static_cast<size_t>(kLevelOneObjects));

        std::filesystem::remove_all(dataDir());
        std::string script = std::string(kQuietLevel) + kOpenLevelOne + "dump-state before.json\n";
        for (const json& object : objects) script += tapObject(object);
        const HogRun played = runScript(script + "wait 3\ndump-state after.json\nquit\n", args);
        EXPECT_EQ(state("before.json")["ads"]["banner"], "shown");
        EXPECT_EQ(played.exitCode, 0) << played.output;
        if (played.exitCode == 0) {
            EXPECT_EQ(state("after.json")["found"], kLevelOneObjects);
        }
    }
}

// Bell 0 moved close to the picture's top-left corner: at the widest zoom the pan limits leave
// it under the home button; a closer zoom brings it out, and the tap finds it.
TEST_F(TapObjectRunTest, ZoomsInWhenPanningCannotBringTheObjectClearOfTheHud) {
    const std::string level = movedLevelOne({{"obj0", {-13.5, 8}}});
    const HogRun run = runScript(std::string(kQuietLevel) + "load-scene " + level +
                                     "\nwait 3\ndump-state before.json\ntap-object Bell 0\n"
                                     "wait 3\ndump-state after.json\nquit\n",
                                 {"--scene", "0"});
    EXPECT_FLOAT_EQ(state("before.json")["camera"]["size"].get<float>(), kWidestZoom);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json after = state("after.json");
    ASSERT_EQ(after["scene"], "Level 1") << "the tap must not press the home button";
    EXPECT_EQ(after["found"], 1);
    EXPECT_LT(after["camera"]["size"].get<float>(), kWidestZoom);
}

// No zoom brings an object far below the picture into view: tap-object says so.
TEST_F(TapObjectRunTest, FailsWhenNoZoomBringsTheObjectClear) {
    const std::string level = movedLevelOne({{"obj1", {0, -40}}});
    const HogRun run = runScript(
        std::string(kQuietLevel) + "load-scene " + level + "\nwait 3\ntap-object Bell 1\n",
        {"--scene", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("tap-object: hidden object Bell 1 cannot be tapped at the closest "
                              "zoom: it is outside the view"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace hogtest
