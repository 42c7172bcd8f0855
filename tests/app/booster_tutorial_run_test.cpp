// The README's booster-tutorial sample through the hog binary from a fresh data folder: each
// booster's first use shows its overlay, dump-state names it, and a second visit shows none.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

TEST_F(HogProcessTest, TheBoosterTutorialSampleShowsEachOverlayOnceAndDumpStateNamesIt) {
    std::filesystem::create_directories(dir() / "out");
    const HogRun first =
        run({"--headless", "--data", dataDir().string(), "--scene", "1", "--script",
             std::string(HOG_SOURCE_DIR) + "/samples/booster-tutorials.script"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
    struct Dump {
        const char* file;
        json overlays;
    };
    for (const Dump& d : {Dump{"booster-tutorial-magnifier", json::array({"PowerUpOnBoard1"})},
                          Dump{"booster-tutorial-magnifier-found", json::array()},
                          Dump{"booster-tutorial-magnet", json::array({"PowerUpOnBoard3"})},
                          Dump{"booster-tutorial-compass", json::array({"PowerUpOnBoard2"})},
                          Dump{"booster-tutorial-done", json::array()}})
        EXPECT_EQ(json::parse(read(std::string("out/") + d.file + ".json"))["overlays"], d.overlays)
            << d.file;
    EXPECT_TRUE(json::parse(read("out/booster-tutorial-magnifier-found.json"))["lens"].is_null())
        << "the tap at the view's centre found the lens's object";
    const json prefs = json::parse(read("out/booster-tutorial-prefs.json"));
    for (const char* key : {"MagnifierOnBoard", "MagnetOnBoard", "CompassOnBoard"})
        EXPECT_EQ(prefs[key]["value"], 1) << key;

    // A later visit: the tutorials are done, so a use shows no overlay.
    write("again.script",
          "frames 2\nwait 1.5\npress-button compassBtn\nframes 2\ndump-state again.json\nquit\n");
    const HogRun again = run({"--headless", "--data", dataDir().string(), "--scene", "1",
                              "--script", (dir() / "again.script").string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const json state = json::parse(read("again.json"));
    EXPECT_TRUE(state["boosters"]["Compass"]["active"].get<bool>());
    EXPECT_EQ(state["overlays"], json::array());
}

}  // namespace
}  // namespace hogtest
