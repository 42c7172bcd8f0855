// Scene 0 through the hog binary: a new player's first run goes from the loading screen into
// level 1's tutorial, online against the reference backend and offline; a returning player gets
// the level list, opens a downloaded level and comes back to its completion.
#include <gtest/gtest.h>

#include "tests/cloud/cloud_fixture.h"

namespace hogtest {
namespace {

using nlohmann::json;

// The parameter is true for online and false for offline. Tests declared with TEST_F on this class
// run once without a parameter, so they must not call GetParam().
class HomeRunTest : public cloudtest::CloudRun, public ::testing::WithParamInterface<bool> {};

TEST_P(HomeRunTest, ANewPlayerSeesTheLoadingScreenThenLevelOneWithItsTutorial) {
    const bool online = GetParam();
    // The offline case is cut off twice: the backend address is a local port where this test
    // starts no server, and the script opens with "network off".
    if (online)
        startBackend();
    else
        pointAt("http://127.0.0.1:9");
    // Three dumps follow one launch: after 2 frames, after another 0.5 seconds, and after 9 more,
    // by which time level 1 must be open without any tap.
    const HogRun run = play(std::string(online ? "" : "network off\n") +
                                "frames 2\ndump-state loading.json\nwait 0.5\n"
                                "dump-state filling.json\nwait 9\ndump-state level.json\nquit\n",
                            false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json loading = state("loading.json");
    EXPECT_EQ(loading["scene"], "Home");
    EXPECT_EQ(loading["loading"]["shown"], true);
    EXPECT_LT(loading["loading"]["value"].get<float>(), 10);
    EXPECT_EQ(loading["panels"], json::array({"LoadingUI"}));
    // Only growth between the two dumps is required, so the test does not depend on how fast the
    // bar fills.
    EXPECT_GT(state("filling.json")["loading"]["value"], loading["loading"]["value"]);
    const json level = state("level.json");
    EXPECT_EQ(level["scene"], "Level 1");
    EXPECT_EQ(level["tutorialStep"], 1);
}

// Bool() supplies false and true, so the parameterized test runs once offline and once online.
INSTANTIATE_TEST_SUITE_P(OnlineAndOffline, HomeRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Online" : "Offline";
                         });

TEST_F(HomeRunTest, AReturningPlayerOpensADownloadedLevelAndComesBackToItsCompletion) {
    startBackend();
    // The prefs set first make level 2 the current one, and the 12 second wait covers loading and
    // the download. Later the found count is set to 60 while level 2 is open, so going home must
    // show it as completed.
    const HogRun run = play(
        "set-pref activeLevels int 2\nset-pref CurrentLevel int 2\nwait 12\n"
        "dump-state list.json\npress-button Level4/LevelLocked\ndump-state popup.json\n"
        "wait 2.5\npress-button settingsBtn\nwait 1\ndump-state settings.json\n"
        "press-button SettingsClose\nwait 1\npress-button Level2/PlayButton\nwait 2\ndump-state "
        "opened.json\n"
        "set-pref Lvl2HiddenObjectsFoundCount int 60\npress-button Canvas/HomeButton\nframes 1\n"
        "dump-state home.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json list = state("list.json");
    EXPECT_EQ(list["panels"], json::array({"MainMenuUI"}));
    // The array counts from 0, so levels[1] is level 2 and levels[2] is level 3.
    EXPECT_EQ(list["levels"][1]["play"], true);
    EXPECT_EQ(list["levels"][1]["current"], true);
    EXPECT_EQ(list["levels"][1]["overlay"], nullptr) << "level 2's archive is in";
    EXPECT_EQ(state("popup.json")["lockedPopup"], true);
    const json settings = state("settings.json");
    EXPECT_EQ(settings["settings"]["open"], true);
    EXPECT_EQ(settings["panels"], json::array({"MainMenuUI", "SettingsPanel"}));
    EXPECT_EQ(state("opened.json")["scene"], "Level 2");
    const json home = state("home.json");
    EXPECT_EQ(home["scene"], "Home");
    EXPECT_EQ(home["panels"], json::array({"MainMenuUI"})) << "no loading screen after a level";
    EXPECT_EQ(home["levels"][1]["complete"], true);
    EXPECT_EQ(home["levels"][1]["replay"], true);
    EXPECT_EQ(home["levels"][1]["current"], false) << "the mark left the completed level";
    // Completing level 2 moves the player on: level 3 is unlocked, playable and now carries the
    // current mark.
    EXPECT_EQ(home["levels"][2]["locked"], false);
    EXPECT_EQ(home["levels"][2]["play"], true);
    EXPECT_EQ(home["levels"][2]["current"], true);
}

// Offline, a started level that was never downloaded: its tile says how far it got and that it
// is not here, before any tap.
TEST_F(HomeRunTest, OfflineAStartedLevelNotDownloadedShowsItsProgressAndItsOfflineState) {
    pointAt("http://127.0.0.1:9");
    // The stored count of 12 is what the caption must show, as "CONTINUE 12/60". The list is
    // dumped before the press, so its offline flag cannot be a result of the tap.
    const HogRun run = play(
        "network off\nset-pref activeLevels int 2\nset-pref CurrentLevel int 2\n"
        "set-pref Lvl2HiddenObjectsFoundCount int 12\nwait 12\ndump-state list.json\n"
        "press-button Level2/PlayButton\nframes 1\ndump-state tapped.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Held by value, so the array does not depend on how long the object returned by state()
    // lives.
    const json list = state("list.json")["levels"];
    EXPECT_EQ(list[1]["caption"], "CONTINUE 12/60");
    EXPECT_EQ(list[1]["offline"], true);
    EXPECT_EQ(list[0]["offline"], false) << "level 1 is built in";
    // One frame after the press the tile carries the connect message, in the same field that is
    // null for a downloaded level.
    EXPECT_EQ(state("tapped.json")["levels"][1]["overlay"], "Connect to internet\nto download.");
}

}  // namespace
}  // namespace hogtest
