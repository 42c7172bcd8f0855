// The README's tutorial sample through the hog binary from a fresh data folder, then a restart
// with the same folder: the tutorial's find is restored and the home button leaves the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr size_t kLevelOneObjects = 60;

TEST_F(HogProcessTest, TheTutorialSampleCompletesTheTutorialAndARestartKeepsItsFindAndHome) {
    std::filesystem::create_directories(dir() / "out");
    const HogRun first =
        run({"--headless", "--data", dataDir().string(), "--scene", "1", "--script",
             std::string(HOG_SOURCE_DIR) + "/samples/level1-tutorial.script"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
    const json prefs = json::parse(read("out/tutorial-prefs.json"));
    EXPECT_EQ(prefs["StandardModeOnBoarding"]["value"], 1);
    EXPECT_EQ(prefs["Lvl1HiddenObjectsFoundCount"]["value"], 1);

    // The home button's centre, in the top-left pixels the script takes.
    write("restart.script",
          "frames 2\nwait 1.5\nlist-objects objects.json\ntap 76 44\nframes 3\n"
          "dump-scene scene.json\nquit\n");
    const HogRun restart = run({"--headless", "--data", dataDir().string(), "--scene", "1",
                                "--script", (dir() / "restart.script").string()});
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_EQ(json::parse(read("objects.json")).size(), kLevelOneObjects - 1);
    EXPECT_EQ(json::parse(read("scene.json")).value("activeScene", ""), "Home");
}

}  // namespace
}  // namespace hogtest
