// The README's tutorial sample through the hog binary from a fresh data folder, then a restart
// with the same folder: the tutorial's find is restored and the home button leaves the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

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
    EXPECT_EQ(json::parse(read("objects.json")).size(), static_cast<size_t>(kLevelOneObjects - 1));
    EXPECT_EQ(json::parse(read("scene.json")).value("activeScene", ""), "Home");
}

// dump-state follows the tutorial as a player plays it, with the controls pressed by name.
TEST_F(HogProcessTest, DumpStateShowsEachTutorialStepItsTargetAndOverlay) {
    write("steps.script",
          "frames 2\nwait 2\ndump-state s1.json\ntap 640 360\nwait 2\ndump-state s2.json\n"
          "press-button TutorialStep3\nwait 3\ndump-state s3.json\n"
          "press-button TutorialStep4\nframes 2\ndump-state s4.json\nquit\n");
    const HogRun played = run({"--headless", "--data", dataDir().string(), "--scene", "1",
                               "--script", (dir() / "steps.script").string()});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    struct Step {
        const char* file;
        int step;
        json overlays;
        int found;
    };
    for (const Step& s : {Step{"s1.json", 1, json::array({"StandardModeOnBoard1"}), 0},
                          Step{"s2.json", 2, json::array({"StandardModeOnBoard2"}), 1},
                          Step{"s3.json", 3, json::array({"StandardModeOnBoard3"}), 1},
                          Step{"s4.json", 4, json::array(), 1}}) {
        const json state = json::parse(read(s.file));
        EXPECT_EQ(state["tutorialStep"], s.step) << s.file;
        EXPECT_EQ(state["overlays"], s.overlays) << s.file;
        EXPECT_EQ(state["found"], s.found) << s.file;
        EXPECT_EQ(state["tutorialTarget"].is_object(), s.step == 1) << s.file;
    }
}

}  // namespace
}  // namespace hogtest
