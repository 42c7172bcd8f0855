#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace hogtest {

namespace {

class DiagOverlayTest : public HogProcessTest {};

// Level 1 headless with the performance label and the development buttons on: the label shows
// the figures (the first reading counts the start frame too, the later ones read 60.0), it
// survives a scene switch, and a button adds to the boosters.
TEST_F(DiagOverlayTest, LevelOneShowsThePerformanceLabelAndTheDevelopmentButtons) {
    const auto config = write("settings.json", R"({"showPerformance": true, "devBuild": true})");
    const auto path = [&](const char* name) { return (dir() / name).string(); };
    const HogRun run = runScript(
        "set-pref StandardModeOnBoarding int 1\n"
        "frames 90\n"
        "dump-scene " +
            path("scene.json") +
            "\n"
            "press-button IncreaseBoosters\n"
            "dump-prefs " +
            path("prefs.json") +
            "\n"
            "load-scene 1\n"
            "frames 90\n"
            "dump-scene " +
            path("again.json") + "\nquit\n",
        {"--scene", "1", "--config", config.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(read("scene.json").find("FPS: 60.0 | Memory Usage: "), std::string::npos);
    EXPECT_NE(read("again.json").find("FPS: 60.0 | Memory Usage: "), std::string::npos)
        << "the label is in the corner of every scene";
    const auto prefs = nlohmann::json::parse(read("prefs.json"));
    for (const char* booster : {"Magnet", "Compass", "Magnifier"})
        EXPECT_EQ(prefs[booster]["value"], 100) << booster;
}

TEST_F(DiagOverlayTest, ByDefaultThereIsNoLabelAndNoButton) {
    const HogRun run = runScript(
        "frames 40\ndump-scene " + (dir() / "scene.json").string() + "\nquit\n", {"--scene", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(read("scene.json").find("FPS: "), std::string::npos);
    EXPECT_EQ(read("scene.json").find("IncreaseBoosters"), std::string::npos);
}

}  // namespace

}  // namespace hogtest
