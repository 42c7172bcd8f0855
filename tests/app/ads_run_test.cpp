// Through the binary: an ad account setting of the wrong form stops the start, the script's
// pause and resume reach the application's pause notification, the house ads are pressed by
// name as a player would, and a level's interstitial and rewarded offer reach them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/desktop_device.h"
#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(HogProcessTest, AdUnitIdOfTheWrongFormStopsTheStart) {
    auto config = write("ads.json", R"({"interstitialAdUnitId": "0123456789ABCDEF"})");
    auto result = runScript("quit\n", {"--config", config.string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Setting interstitialAdUnitId must be empty (house ads) or 16 "
                                 "lowercase hexadecimal digits"),
              std::string::npos)
        << result.output;
}

TEST_F(HogProcessTest, ScriptPausesAndResumesTheApplication) {
    auto result = runScript("frames 2\npause\npause\nframes 2\nresume\nresume\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const size_t paused = result.log.find("Application paused");
    const size_t resumed = result.log.find("Application resumed");
    ASSERT_NE(paused, std::string::npos) << result.log;
    ASSERT_NE(resumed, std::string::npos) << result.log;
    EXPECT_LT(paused, resumed);
    EXPECT_EQ(count(result.log, "Application paused"), 1u) << "a pause while paused tells no one";
    EXPECT_EQ(count(result.log, "Application resumed"), 1u);
}

// The development build's button opens the debugger through the ad controller of scene 0.
TEST_F(HogProcessTest, TheDevelopmentButtonOpensTheMediationDebugger) {
    auto config = write("dev.json", R"({"devBuild": true})");
    auto result =
        runScript("wait 2\npress-button ApplovinDebug\npress-button AdDebuggerCloseButton\n",
                  {"--scene", "0", "--config", config.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The sample scene's buttons ask the ad controller for each ad; the controller starts the
// service only while the machine has a network interface up, as the game does.
TEST_F(HogProcessTest, HouseAdsAreClosedByTheirButton) {
    if (!engine::DesktopDevice(dir() / "device-id", 1, nullptr).networkReachable())
        GTEST_SKIP() << "no network interface is up: the ad controller does not start";
    auto result = runScript(
        "set-pref TOTAL_OBJECTS int 25\nwait 2\nset-pref CanShowInterstitial int 1\n"
        "press-button ShowInterstitial\ndump-state shown.json\npress-button AdCloseButton\n"
        "press-button ShowRewarded\nwait 2\ndump-state rewarded.json\n"
        "press-button AdCloseButton\npress-button AdCloseConfirm\ndump-state closed.json\nquit\n",
        {"--scene", std::string(HOG_SOURCE_DIR) + "/samples/ads.json"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto ads = [&](const char* file) { return nlohmann::json::parse(read(file))["ads"]; };
    const auto shown = ads("shown.json");
    EXPECT_EQ(shown["showing"], "interstitial");
    EXPECT_EQ(shown["canShowInterstitial"], false) << "the permission was spent";
    EXPECT_EQ(ads("rewarded.json")["showing"], "rewarded");
    const auto closed = ads("closed.json");
    EXPECT_EQ(closed["showing"], nullptr);
    EXPECT_EQ(closed["banner"], "hidden");
    EXPECT_TRUE(closed["cooldown"].is_number()) << "a rewarded request restarts the countdown";
}

// A returning player opens level 1 from the level list: the level's opening restarts the
// interstitial countdown, the free first interstitial comes after its lead-in, then a booster's
// offer is paid for by a rewarded ad, with the banner showing below the HUD.
TEST_F(HogProcessTest, LevelAdsComeThroughTheHudAndTheTapHandler) {
    if (!engine::DesktopDevice(dir() / "device-id", 1, nullptr).networkReachable())
        GTEST_SKIP() << "no network interface is up: the ad controller does not start";
    auto result = runScript(
        "set-pref StandardModeOnBoarding int 1\nset-pref TOTAL_OBJECTS int 20\n"
        "set-pref Magnet int 0\nwait 12\ndump-state home.json\n"
        "press-button Level1/PlayButton\nframes 3\nwait 10.5\n"
        "dump-state lead-in.json\nwait 1.5\ndump-state interstitial.json\n"
        "press-button AdCloseButton\npress-button magnetBtn\npress-button MagnetRewarded\n"
        "wait 16\npress-button AdCloseButton\ndump-state rewarded.json\nquit\n",
        {"--scene", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto state = [&](const char* file) { return nlohmann::json::parse(read(file)); };
    const auto home = state("home.json")["ads"];
    const auto leadIn = state("lead-in.json")["ads"];
    ASSERT_TRUE(home["cooldown"].is_number()) << home;
    ASSERT_TRUE(leadIn["cooldown"].is_number()) << leadIn;
    EXPECT_GT(leadIn["cooldown"].get<float>(), home["cooldown"].get<float>() - 5)
        << "restarted when the level was asked for, 10.5 s ago";
    EXPECT_EQ(leadIn["showing"], nullptr) << "the lead-in comes first";
    const auto interstitial = state("interstitial.json")["ads"];
    EXPECT_EQ(interstitial["showing"], "interstitial");
    EXPECT_EQ(interstitial["canShowInterstitial"], false);
    const auto rewarded = state("rewarded.json");
    EXPECT_EQ(rewarded["boosters"]["Magnet"]["count"], 1);
    EXPECT_EQ(rewarded["boosters"]["Magnet"]["offerOpen"], false);
    EXPECT_EQ(rewarded["ads"]["banner"], "shown");
    EXPECT_EQ(rewarded["ads"]["showing"], nullptr);
}

}  // namespace
}  // namespace hogtest
