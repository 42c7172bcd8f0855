// `hog`'s start-up refusals: options, settings files and the archive check.
#include <gtest/gtest.h>

#include "tests/app/hog_process.h"

namespace {

using hogtest::HogProcessTest;

TEST_F(HogProcessTest, HelpPrintsUsage) {
    auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("hog --headless --script FILE"), std::string::npos);
}

// Exit code 2 together with the usage text marks a command line that was refused, while the
// display test below expects 1 for a start that failed later. The options go through run() so that
// each list is the whole command line: --headless is refused here because no script comes with it.
// 4294967296 is 2^32, one more than the seed the next test accepts. Both --seed cases print the
// same args[0] when they fail.
TEST_F(HogProcessTest, BadOptionsAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--fly"},
                                                                  {"--headless"},
                                                                  {"--size", "wide"},
                                                                  {"--data"},
                                                                  {"--seed", "-1"},
                                                                  {"--seed", "4294967296"}}) {
        auto result = run(args);
        EXPECT_EQ(result.exitCode, 2) << args[0];
        EXPECT_NE(result.output.find("Usage:"), std::string::npos) << args[0];
    }
}

TEST_F(HogProcessTest, AHeadlessRunUsesAFixedSeedUnlessOneIsGiven) {
    // The newline in the expected text ends the number, so a seed such as 10 or 12 would not
    // match.
    EXPECT_NE(runScript("quit\n").output.find("Random numbers from seed 1\n"), std::string::npos);
    auto seeded = runScript("quit\n", {"--seed", "4294967295"});
    EXPECT_EQ(seeded.exitCode, 0);
    EXPECT_NE(seeded.output.find("Random numbers from seed 4294967295\n"), std::string::npos)
        << seeded.output;
}

TEST_F(HogProcessTest, SettingsFileThatDoesNotParseStopsTheStart) {
    // The text breaks off where the value should follow the colon, so the parser reaches the end
    // of the file too early.
    auto bad = write("broken.json", "{\"backendUrl\": ");
    auto result = runScript("quit\n", {"--config", bad.string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Settings file " + bad.string() + " is not valid JSON"),
              std::string::npos)
        << result.output;
}

TEST_F(HogProcessTest, SettingsFileInTheDataFolderIsRead) {
    // This is valid JSON but an array, not an object of settings. No --config is passed, so an
    // error naming this path shows that the file was picked up from the data folder.
    write("data/settings.json", "[1, 2]");
    auto result = runScript("quit\n");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find((dataDir() / "settings.json").string()), std::string::npos)
        << result.output;
}

TEST_F(HogProcessTest, MissingConfigFileIsAnError) {
    auto result = runScript("quit\n", {"--config", (dir() / "absent.json").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("absent.json cannot be read"), std::string::npos);
}

TEST_F(HogProcessTest, WindowWithoutADisplayPointsToTheHeadlessRun) {
    auto result =
        run({"--data", dataDir().string()}, {}, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("No display"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("hog --headless"), std::string::npos) << result.output;
}

TEST_F(HogProcessTest, CheckArchiveListsABuiltArchive) {
    // The archive comes from the build folder, so the store has to be built before this test runs.
    const auto level2 = std::filesystem::path(HOG_BUILD_DIR) / "store/Levels/Android/level2";
    auto result = run({"--check-archive", level2.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("archive: level2\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("scenes: 1\n"), std::string::npos) << result.output;
}

TEST_F(HogProcessTest, CheckArchiveRefusesABrokenFile) {
    auto bad = write("level9", "not a zip at all");
    auto result = run({"--check-archive", bad.string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find(bad.string()), std::string::npos) << result.output;
}

}  // namespace
