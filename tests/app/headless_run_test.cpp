// The `hog` binary end to end: the lifecycle and level 1 samples, exit codes, the store and the
// scene dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/bitmap.h"
#include "engine/prefs/prefs.h"
#include "tests/app/hog_process.h"

namespace {

using hogtest::HogProcessTest;

// Positions of the lines in the log, in order; fails when one is missing or out of order.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    // Start of the part of the log not yet matched. It only moves forward, so a line that appears
    // twice in the list must also occur twice in the log.
    size_t from = 0;
    for (const auto& line : lines) {
        size_t at = log.find(line, from);
        // A fatal assertion in a void helper returns from the helper only, so the calling test
        // carries on with its own checks after a failure here.
        ASSERT_NE(at, std::string::npos)
            << "'" << line << "' missing after offset " << from << " in:\n"
            << log;
        // Moving past the whole match keeps one occurrence from serving two entries. Matching is
        // by substring, so "update 1" would also be met by "update 10".
        from = at + line.size();
    }
}

TEST_F(HogProcessTest, LifecycleSampleLogsTheStepsInOrder) {
    // The scene and script paths are relative and resolve because the run starts in
    // HOG_SOURCE_DIR. The log and the data folder are in the temporary folder, so the run's log
    // stays out of the source tree.
    auto result =
        run({"--headless", "--data", dataDir().string(), "--scene", "samples/lifecycle.json",
             "--script", "samples/lifecycle.script", "--log", (dir() / "hog.log").string()},
            HOG_SOURCE_DIR);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // "StepLogger Parent: awake" stands both first and after onDestroy. The second entry passes
    // only if Parent wakes again once it has been destroyed.
    expectInOrder(result.log, {
                                  "StepLogger Parent: awake",
                                  "StepLogger Parent: onEnable",
                                  "StepLogger Parent: start",
                                  "StepLogger Parent: routine begins",
                                  "StepLogger Child: start",
                                  "StepLogger Parent: update 1",
                                  "StepLogger Child: update 1",
                                  "StepLogger Parent: lateUpdate 1",
                                  "StepLogger Parent: update 2",
                                  "StepLogger Child: routine resumed",
                                  "StepLogger Parent: routine resumed",
                                  "StepLogger Parent: onDisable",
                                  "StepLogger Parent: onDestroy",
                                  "StepLogger Parent: awake",
                                  "Script reached quit",
                              });
    // The ordered search proves only that lines are present, so lines that must not appear need a
    // search of their own over the whole log.
    EXPECT_EQ(result.log.find("Parent: update 3"), std::string::npos) << "framesToLog is 2";
    EXPECT_EQ(result.log.find("Sleeper"), std::string::npos) << "an inactive object wakes not";
}

// The README's headless play of level 1, run from a folder with out/ in it as the sample asks.
TEST_F(HogProcessTest, LevelOneSampleFindsTheBellsAndWritesItsPicturesAndState) {
    // The run uses the default working folder, the temporary one. That is why out/ is made here
    // and the script path needs the HOG_SOURCE_DIR prefix.
    std::filesystem::create_directories(dir() / "out");
    auto result = run({"--headless", "--data", dataDir().string(), "--scene", "1", "--script",
                       std::string(HOG_SOURCE_DIR) + "/samples/level1.script"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const std::string shot : {"start", "first-bell-bubble", "first-bell", "bells-found"}) {
        const std::string bytes = read("out/level1-" + shot + ".png");
        // The decoder takes a pointer and a size over the string's own buffer, so `bytes` must
        // stay alive and unchanged during the call. The assertion below must come before the image
        // is dereferenced.
        auto image =
            engine::decodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(image) << shot;
        EXPECT_EQ(image->width, 1280) << shot;
    }
    EXPECT_EQ(nlohmann::json::parse(read("out/level1-objects.json")).size(), 60u);
    const auto prefs = nlohmann::json::parse(read("out/level1-prefs.json"));
    // The total and the separate flags are checked against each other: a count of 5 goes with a
    // value of 1 under each key from "Level 1Bell0" to "Level 1Bell4".
    EXPECT_EQ(prefs["Lvl1HiddenObjectsFoundCount"]["value"], 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(prefs["Level 1Bell" + std::to_string(i)]["value"], 1) << "bell " << i;
}

struct ExitCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    const char* script;
    int exitCode;
    const char* message;  // expected in the output
};

class HogExitCodes : public HogProcessTest, public ::testing::WithParamInterface<ExitCase> {};

// The message is looked for as a substring of stdout and stderr together, not of the log file, so
// a row may give just the start or the middle of a longer message.
TEST_P(HogExitCodes, ExitCodeAndMessage) {
    const auto& c = GetParam();
    auto result = runScript(c.script);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
}

// Blank lines count in the reported line number: "frames 1\n\njump 3\n" fails at run.script:3. The
// frame limit is tried one past its edge: 86400 seconds at 60 frames each is 5184000, so 5184001
// is refused. On Linux /dev/full can be opened but fails writes with "no space left", so those
// rows reach the write error and not a failed open.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HogExitCodes,
    ::testing::Values(
        ExitCase{"Quit", "# nothing but\n\nframes 3\nquit\n", 0, "Script reached quit"},
        ExitCase{"EndWithoutQuit", "frames 1\n", 0, "Script ended without quit"},
        ExitCase{"UnknownCommand", "frames 1\n\njump 3\n", 1,
                 "run.script:3: unknown command 'jump'"},
        ExitCase{"MissingArgument", "tap 10\n", 1, "run.script:1: tap: missing argument"},
        ExitCase{"NotANumber", "wait soon\n", 1, "run.script:1: wait: 'soon' is not a number"},
        ExitCase{"BadPrefKind", "set-pref A bool 1\n", 1, "kind 'bool' is not int, float or text"},
        ExitCase{"RuntimeError", "frames 1\ntouch2-end\n", 1, "run.script:2: touch2-end:"},
        ExitCase{"WaitBeyondADay", "wait 1e10\n", 1,
                 "run.script:1: wait: '1e10' is more than a day of game time (86400 seconds)"},
        ExitCase{"WaitFarBeyondADay", "frames 1\nwait 1e300\n", 1,
                 "run.script:2: wait: '1e300' is more than a day"},
        ExitCase{"WaitForHours", "wait 3e7\n", 1, "run.script:1: wait: '3e7' is more than a day"},
        ExitCase{"DragBeyondADay", "drag 0 0 10 10 1e300\n", 1,
                 "run.script:1: drag: '1e300' is more than a day"},
        ExitCase{"FramesBeyondADay", "frames 5184001\n", 1,
                 "run.script:1: frames: '5184001' is more than a day of frames (5184000)"},
        ExitCase{"DumpPrefsToAFullDisk", "dump-prefs /dev/full\n", 1,
                 "run.script:1: dump-prefs: cannot write /dev/full"},
        ExitCase{"DumpSceneToAFullDisk", "dump-scene /dev/full\n", 1,
                 "run.script:1: dump-scene: cannot write /dev/full"},
        ExitCase{"ListObjectsToAFullDisk", "list-objects /dev/full\n", 1,
                 "run.script:1: list-objects: cannot write /dev/full"},
        ExitCase{"SceneNotFound", "load-scene Levels/Nowhere\n", 1,
                 "run.script:1: load-scene: scene 'Levels/Nowhere' could not be loaded"}),
    [](const auto& param) { return std::string(param.param.name); });

// The unknown command is on the third line, after a valid set-pref and quit. If lines ran as they
// were read, "Early" would be stored and the run would end with 0 before reaching the error.
TEST_F(HogProcessTest, AScriptErrorStopsTheRunBeforeItsFirstLine) {
    auto result = runScript("set-pref Early int 1\nquit\nfly away\n");
    EXPECT_EQ(result.exitCode, 1);
    // The store is opened in the test's own process once hog has ended. It is reached through
    // static calls, so each open is paired with a close before the test returns.
    engine::Prefs::open(dataDir());
    EXPECT_FALSE(engine::Prefs::hasKey("Early"));
    engine::Prefs::close();
}

TEST_F(HogProcessTest, SetPrefIsSavedAndDumped) {
    // Quotes, double spaces and a # within the value show that a text pref takes the rest of its
    // line unchanged, with no splitting, trimming of inner spaces or cutting at #.
    const std::string text = R"({"b": 1, "r": 2}  spaced  #kept)";
    auto result = runScript(
        "set-pref Lives int -3\nset-pref Volume float 0.25\n"
        "set-pref Tally text " +
        text +
        "\nset-pref Gone int 1\ndelete-pref Gone\n"
        "dump-prefs " +
        (dir() / "prefs.json").string() + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    auto dumped = nlohmann::json::parse(read("prefs.json"));
    // Every launch advances the session ring before the first scene.
    EXPECT_EQ(dumped["SessionCount"]["value"], 1);
    // These two keys come from the launch and not from the script. With them removed the rest can
    // be compared as a whole, which also fails on any extra key, such as a "Gone" that outlived
    // its delete-pref.
    for (const char* session : {"SessionCount", "CurrentTimestamp"}) dumped.erase(session);
    EXPECT_EQ(dumped, nlohmann::json::parse(R"({
        "Lives": {"kind": "int", "value": -3},
        "Volume": {"kind": "float", "value": 0.25},
        "Tally": {"kind": "text", "value": "{\"b\": 1, \"r\": 2}  spaced  #kept"}})"));

    // What the file holds, read as the game reads it.
    engine::Prefs::open(dataDir());
    // Each default differs from the expected value, so a missing key cannot pass as a stored one.
    EXPECT_EQ(engine::Prefs::getInt("Lives", 0), -3);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Volume", 0), 0.25f);
    EXPECT_EQ(engine::Prefs::getString("Tally", ""), text);
    EXPECT_FALSE(engine::Prefs::hasKey("Gone"));
    engine::Prefs::close();
}

TEST_F(HogProcessTest, DumpSceneListsObjectsFlagsPositionsAndComponents) {
    auto result =
        runScript("frames 1\ndump-scene " + (dir() / "scene-dump.json").string() + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto dump = nlohmann::json::parse(read("scene-dump.json"));
    EXPECT_EQ(dump["activeScene"], "Lifecycle");
    // Points into `dump`, which must therefore not be changed or destroyed while `active` and
    // `objects` are in use.
    const nlohmann::json* active = nullptr;
    for (const auto& scene : dump["scenes"])
        if (scene["name"] == "Lifecycle") active = &scene;
    ASSERT_NE(active, nullptr) << dump.dump(2);
    const auto& objects = (*active)["objects"];
    // Only root objects are counted: Parent and Sleeper. Child is nested under Parent's
    // "children". The assertion also guards the indexing below.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["name"], "Parent");
    EXPECT_EQ(objects[0]["position"], nlohmann::json::parse("[1, 2, 0]"));
    EXPECT_EQ(objects[0]["components"][0]["type"], "StepLogger");
    EXPECT_EQ(objects[0]["components"][0]["framesToLog"], 2);
    EXPECT_EQ(objects[0]["children"][0]["name"], "Child");
    EXPECT_EQ(objects[1]["name"], "Sleeper");
    EXPECT_EQ(objects[1]["active"], false);
}

TEST_F(HogProcessTest, ScreenshotWritesAPngOfTheView) {
    // Width and height differ, so a picture with the two swapped would fail.
    auto result = runScript("frames 1\nscreenshot " + (dir() / "shot.png").string() + "\nquit\n",
                            {"--size", "320x200"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string bytes = read("shot.png");
    auto image = engine::decodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 200);
}

// Built-in scenes come from <resources>/build.json, by index or by path; a file name in the list
// that leaves the resources folder is refused.
TEST_F(HogProcessTest, BuiltInScenesOpenByIndexAndPath) {
    write("res/build.json", R"({"scenes": [
        {"path": "Scenes/Home", "file": "scenes/home.json"},
        {"path": "Scenes/Outside", "file": "../outside.json"}]})");
    write("res/scenes/home.json", hogtest::lifecycleSceneText());
    // This file is exactly where "../outside.json" leads from res/, and it holds a valid scene.
    // The refusal of index 1 therefore cannot be put down to a missing or broken file.
    write("outside.json", hogtest::lifecycleSceneText());
    struct Case {
        const char* scene;
        int exitCode;
        const char* message;
    };
    // "0" and "Scenes/Home" name the same list entry and must give the same result. "1" is a valid
    // index whose file name is refused, so the run exits with 1.
    for (const auto& c : {Case{"0", 0, "StepLogger Parent: start"},
                          Case{"Scenes/Home", 0, "StepLogger Parent: start"},
                          Case{"1", 1, "Refused asset name '../outside.json'"}}) {
        auto result = runScript("frames 1\nquit\n",
                                {"--resources", (dir() / "res").string(), "--scene", c.scene});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.scene << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

}  // namespace
